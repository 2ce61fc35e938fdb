/*
 * Drives the agent inspector on top of a real AppState and checks both ends of each edit. A test
 * builds the state, builds the inspector over it and then usually selects an agent by id in the
 * panes state. What the cards change goes into the working copy held by state.copies(), and the
 * file on disk changes only when Save is clicked. Most tests therefore act on a widget and read
 * the copy, or change the state and read the widgets. Some reactions are queued, so posted calls
 * or pending events are run before the result is read.
 */
#include "AppStateFixture.h"
#include "inspector/AgentDefinitionCard.h"
#include "inspector/AgentInspectorView.h"
#include "inspector/ConfigurationCard.h"
#include "inspector/DirectoryRow.h"
#include "inspector/FieldRow.h"
#include "inspector/InspectorActionBar.h"
#include "inspector/InspectorHeader.h"
#include "inspector/SessionRow.h"
#include "inspector/SessionsCard.h"
#include "inspector/SubAgentRow.h"
#include "inspector/TagChip.h"
#include "inspector/TagListView.h"
#include "inspector/ToolPickerPopover.h"
#include "inspector/ToolsCard.h"
#include "language/L10nEnvironment.h"
#include "PanesState.h"
#include "SessionTabsState.h"
#include "WorkingCopies.h"
#include "DefinitionEditing.h"
#include "Navigation.h"
#include "WindowState.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

// User agents "lead" (tools Read and Agent(helper)) and "helper"; the inspector is shown for the
// agent the store selects, as the sidebar selects it.
class AgentInspectorViewTest : public AppStateFixture {
protected:
    void SetUp() override
    {
        // The base fixture goes first because the files are written through its helpers. Both
        // files are in place before a test constructs its AppState, so the agents can be looked up
        // by name at once.
        AppStateFixture::SetUp();
        leadFile = writeHomeFile(QStringLiteral(".claude/agents/lead.md"),
                                 "---\nname: lead\ndescription: Leads the team\nmodel: sonnet\n"
                                 "tools: Read, Agent(helper)\n---\nLead.\n");
        // This file has no model, tools or directory line, so it also serves as the agent with
        // nothing set. Its name is the one lead gives in Agent(helper).
        helperFile = writeHomeFile(QStringLiteral(".claude/agents/helper.md"),
                                   "---\nname: helper\ndescription: Helps\n---\nHelp.\n");
    }

    // The values are matched by position, so their order has to follow the order in which Store
    // takes them.
    static AgentInspectorView::Store inspectorStore(AppState& state)
    {
        return {state.copies(), state.catalogues(), state.panes(), state.sessionTabs(), state.sessionProcesses(),
                state.memory(), state.sessionActions(), state.launcher(), state.navigation(), state.window(),
                state.editing()};
    }

    // Finds the id by the agent's name, sets it as the selection and then runs the posted calls,
    // so that work queued by the change is finished before the caller reads any widget.
    static void select(AppState& state, const QString& name)
    {
        state.panes().setSelectedAgentId(listedAgent(state, name).id);
        runPostedCalls();
    }

    // Returns the labels in row order. isVisibleTo() asks whether a row would show if the card
    // did; the inspector is never shown in these tests, so isVisible() would be false for every
    // row and the list would come out empty.
    static QStringList visibleRowLabels(const ConfigurationCard& card)
    {
        QStringList labels;
        for (FieldRow* row : card.rows()) {
            if (row->isVisibleTo(&card))
                labels.append(row->label());
        }
        return labels;
    }

    // Absolute paths of the two agent files, used to read back what a save wrote and to make a
    // save fail.
    QString leadFile;
    QString helperFile;
};

// The empty state has to go away and come back with the selection. The badge text comes from the
// line "model: sonnet" in lead's file.
TEST_F(AgentInspectorViewTest, ShowsTheEmptyStateUntilAnAgentIsSelected)
{
    AppState state(m_clock);
    AgentInspectorView inspector(inspectorStore(state));
    EXPECT_TRUE(inspector.isShowingEmptyState());
    select(state, QStringLiteral("lead"));
    EXPECT_FALSE(inspector.isShowingEmptyState());
    EXPECT_EQ(inspector.header()->modelBadgeText(), QStringLiteral("Sonnet"));
    // This sets the selection without select(), so the posted calls have to be run by hand
    // afterwards.
    state.panes().setSelectedAgentId(std::nullopt);
    runPostedCalls();
    EXPECT_TRUE(inspector.isShowingEmptyState());
}

// rawCommand is an optional with three meaningful states: no value means the agent is run through
// its tool settings, an empty string means manual with no command typed yet, and any other text is
// the command. The switch moves between the first two and decides which rows are visible.
TEST_F(AgentInspectorViewTest, ManualSwitchTradesTheToolRowsForTheCommand)
{
    AppState state(m_clock);
    AgentInspectorView inspector(inspectorStore(state));
    select(state, QStringLiteral("lead"));
    ConfigurationCard& card = *inspector.configurationCard();
    // The rows in order without CLI. mid(2) drops Name and Description, so the expected list below
    // reads Name, Description, CLI, Model and so on to Directory.
    const QStringList toolRows {"Name", "Description", "Model", "Color", "Permission", "Max Turns",
                                "Custom CLI Flags", "Directory"};
    // The stand-in tools are both installed, so the CLI row shows too.
    EXPECT_EQ(visibleRowLabels(card), (QStringList {"Name", "Description", "CLI"} + toolRows.mid(2)));

    card.manualSwitch()->click();
    // An optional without a value is not equal to a QString, so this passes only when a command is
    // set, even though it is blank.
    EXPECT_EQ(state.copies().editingAgent()->rawCommand, QString());
    EXPECT_EQ(visibleRowLabels(card), (QStringList {"Name", "Description", "Command", "Directory"}));
    EXPECT_TRUE(inspector.actionBar()->saveButton()->isEnabled());

    // Emptying the command keeps the agent manual.
    card.commandEditor()->setPlainText(QStringLiteral("make"));
    card.commandEditor()->clear();
    EXPECT_EQ(state.copies().editingAgent()->rawCommand, QString());
    EXPECT_TRUE(card.manualSwitch()->isChecked());

    card.manualSwitch()->click();
    EXPECT_FALSE(state.copies().editingAgent()->rawCommand.has_value());
    // Going manual and back must not lose the tool settings. With the model still sonnet and the
    // command gone, the copy matches the saved agent again and counts as unchanged.
    EXPECT_EQ(state.copies().editingAgent()->model, AgentModel::sonnet());
    EXPECT_FALSE(state.editing().agentHasChanges());
}

// The same AgentModel value has a different name under each provider: haiku reads "GPT-5.4 Mini"
// once Codex is chosen. Sonnet has no counterpart there, so switching provider puts the model back
// to inherit, which is shown as "Default".
TEST_F(AgentInspectorViewTest, ProviderSwitchResetsAModelTheToolDoesNotOffer)
{
    AppState state(m_clock);
    AgentInspectorView inspector(inspectorStore(state));
    select(state, QStringLiteral("lead"));
    ConfigurationCard& card = *inspector.configurationCard();
    // The key press below needs a second entry to move to, so the test stops here if only one
    // provider is listed.
    ASSERT_EQ(card.providerPicker()->count(), 2);
    EXPECT_EQ(card.modelPicker()->currentText(), QStringLiteral("Sonnet"));

    // A key press is handled as user input and makes the combo box emit activated(), which
    // setCurrentIndex() alone does not do.
    QTest::keyClick(card.providerPicker(), Qt::Key_Down);
    EXPECT_EQ(state.copies().editingAgent()->defaultProvider, CLIProviderType::Codex);
    EXPECT_EQ(state.copies().editingAgent()->model, AgentModel::inherit());
    EXPECT_EQ(card.modelPicker()->count(), 3);
    EXPECT_EQ(card.modelPicker()->currentText(), QStringLiteral("Default"));
    EXPECT_EQ(inspector.header()->modelBadgeText(), QStringLiteral("Default"));

    // Here the copy is changed behind the widgets' back; the picker and the header badge have to
    // follow it.
    state.copies().setAgentModel(AgentModel::haiku());
    EXPECT_EQ(card.modelPicker()->currentText(), QStringLiteral("GPT-5.4 Mini"));
    EXPECT_EQ(inspector.header()->modelBadgeText(), QStringLiteral("GPT-5.4 Mini"));
}

// The steps share one field and build on each other: "12" sets the limit, "lots" is refused and
// the field goes back to 12, and empty text removes the limit.
TEST_F(AgentInspectorViewTest, MaxTurnsIsWrittenWhenCommittedAndLettersKeepTheLimit)
{
    AppState state(m_clock);
    AgentInspectorView inspector(inspectorStore(state));
    select(state, QStringLiteral("lead"));
    QLineEdit* field = inspector.configurationCard()->maxTurnsField();
    // One round of typing: the text entered, the limit expected in the copy after committing, and
    // the text the field then shows.
    struct Step {
        QString typed;
        std::optional<int> limit;
        QString shown;
    };
    const Step steps[] = {
        {QStringLiteral("12"), 12, QStringLiteral("12")},
        {QStringLiteral("lots"), 12, QStringLiteral("12")},
        {QString(), std::nullopt, QString()},
    };
    for (const Step& step : steps) {
        const std::optional<int> before = state.copies().editingAgent()->maxTurns;
        // setText() does not emit editingFinished(), so the copy must still hold the old limit
        // here. Emitting the signal below stands for pressing Enter or leaving the field.
        field->setText(step.typed);
        EXPECT_EQ(state.copies().editingAgent()->maxTurns, before) << "nothing is written before the text is committed";
        emit field->editingFinished();
        EXPECT_EQ(state.copies().editingAgent()->maxTurns, step.limit) << step.typed.toStdString();
        EXPECT_EQ(field->text(), step.shown) << step.typed.toStdString();
    }
}

// Walks through the sources of the folder in order of precedence: the local override, then the
// directory from the agent's file, then the home folder for an agent stored there, and finally the
// words "Project Root" when there is no file path either.
TEST_F(AgentInspectorViewTest, DirectoryRowShowsWhereTheFolderComesFrom)
{
    AppState state(m_clock);
    AgentInspectorView inspector(inspectorStore(state));
    select(state, QStringLiteral("helper"));
    DirectoryRow& row = *inspector.configurationCard()->directoryRow();
    EXPECT_EQ(row.shownPath(), home());
    EXPECT_EQ(row.badgeText(), QString());
    EXPECT_TRUE(row.clearButton()->isHidden());

    std::optional<QString> answer;
    // Replaces the folder dialog. The lambda holds answer by reference, so assigning to answer
    // later changes what the next click gets. No value acts as a cancelled dialog, which must
    // leave localDirectory empty.
    row.setFolderPicker([&answer](QWidget*, const QString&) { return answer; });
    row.chooseButton()->click();
    EXPECT_EQ(state.copies().editingAgent()->localDirectory, QString());

    answer = home() + QStringLiteral("/work");
    row.chooseButton()->click();
    EXPECT_EQ(state.copies().editingAgent()->localDirectory, *answer);
    EXPECT_EQ(row.shownPath(), *answer);
    EXPECT_EQ(row.badgeText(), QStringLiteral("Local override"));
    EXPECT_FALSE(row.clearButton()->isHidden());

    Agent fromFile = *state.copies().editingAgent();
    // The file's directory is set while the local override still stands, so it can only come into
    // view once the clear button has removed the override.
    fromFile.currentDirectory = QStringLiteral("/srv/app");
    state.copies().replaceEditingAgent(fromFile);
    row.clearButton()->click();
    EXPECT_EQ(row.shownPath(), QStringLiteral("/srv/app"));
    EXPECT_EQ(row.badgeText(), QStringLiteral("From .md file"));

    Agent withoutFile = *state.copies().editingAgent();
    withoutFile.currentDirectory.clear();
    withoutFile.filePath.clear();
    state.copies().replaceEditingAgent(withoutFile);
    EXPECT_EQ(row.shownPath(), QStringLiteral("Project Root"));
}

// The tools list of the working copy feeds everything here: each entry is a chip, and an
// Agent(name) entry also has a sub-agent row. The steps run on one list, so each expectation
// depends on the edits before it.
TEST_F(AgentInspectorViewTest, ToolsCardEditsTheToolListAndSubAgents)
{
    AppState state(m_clock);
    AgentInspectorView inspector(inspectorStore(state));
    select(state, QStringLiteral("lead"));
    ToolsCard& tools = *inspector.toolsCard();
    EXPECT_EQ(tools.tagList()->tags(), (QStringList {"Read", "Agent(helper)"}));
    ASSERT_EQ(tools.subAgentRows().size(), 1);
    EXPECT_EQ(tools.subAgentRows().first()->name(), QStringLiteral("helper"));

    // The tool picker offers the standard tools still missing and adds a trimmed custom one.
    tools.openToolPicker();
    ToolPickerPopover& picker = *tools.toolPicker();
    EXPECT_EQ(picker.toolButtons().size(), 7);
    EXPECT_EQ(picker.toolButtons().first()->text(), QStringLiteral("Edit"));
    // Spaces and a tab trim to nothing, so there is no tool to add. " Foo " below is stored as
    // "Foo", and adding it empties the field and closes the popover.
    picker.customField()->setText(QStringLiteral("  \t"));
    EXPECT_FALSE(picker.addButton()->isEnabled());
    picker.customField()->setText(QStringLiteral(" Foo "));
    picker.addButton()->click();
    EXPECT_EQ(state.copies().editingAgent()->tools, (QStringList {"Read", "Agent(helper)", "Foo"}));
    EXPECT_TRUE(picker.customField()->text().isEmpty());
    EXPECT_FALSE(picker.isVisible());

    // Removing a chip removes that entry; the sub-agent row goes with its entry.
    tools.tagList()->chips().at(1)->removeButton()->click();
    QApplication::processEvents();
    EXPECT_EQ(state.copies().editingAgent()->tools, (QStringList {"Read", "Foo"}));
    EXPECT_TRUE(tools.subAgentRows().isEmpty());

    // The sub-agent menu offers only agents not named yet, never the agent itself.
    QMenu* menu = tools.buildSubAgentMenu();
    // helper is on offer again because its entry was just removed, and lead is left out as the
    // agent being edited. That leaves exactly one action.
    ASSERT_EQ(menu->actions().size(), 1);
    EXPECT_EQ(menu->actions().first()->text(), QStringLiteral("helper"));
    menu->actions().first()->trigger();
    EXPECT_EQ(state.copies().editingAgent()->tools, (QStringList {"Read", "Foo", "Agent(helper)"}));
    menu->deleteLater();
    // A menu reflects the tools at the time it is built, so a new one is needed after helper has
    // been added.
    menu = tools.buildSubAgentMenu();
    ASSERT_EQ(menu->actions().size(), 1);
    // With nobody left to offer, the menu holds one disabled entry as a message instead of opening
    // empty.
    EXPECT_FALSE(menu->actions().first()->isEnabled());
    EXPECT_EQ(menu->actions().first()->text(), QStringLiteral("No available agents"));
    menu->deleteLater();

    // The same entry can be removed from its sub-agent row as well as from its chip, and the tools
    // list ends up the same.
    tools.subAgentRows().first()->removeButton()->click();
    QApplication::processEvents();
    EXPECT_EQ(state.copies().editingAgent()->tools, (QStringList {"Read", "Foo"}));
}

TEST_F(AgentInspectorViewTest, SaveAndRevertAreEnabledOnlyWhileTheCopyHasChanges)
{
    AppState state(m_clock);
    AgentInspectorView inspector(inspectorStore(state));
    select(state, QStringLiteral("lead"));
    InspectorActionBar& bar = *inspector.actionBar();
    QPlainTextEdit* prompt = inspector.definitionCard()->promptEditor();
    EXPECT_FALSE(bar.saveButton()->isEnabled());
    EXPECT_FALSE(bar.revertButton()->isEnabled());

    // setPlainText() emits textChanged(), so this counts as an edit without any signal sent by
    // hand.
    prompt->setPlainText(QStringLiteral("Lead kindly."));
    EXPECT_TRUE(bar.saveButton()->isEnabled());
    EXPECT_TRUE(bar.revertButton()->isEnabled());
    bar.revertButton()->click();
    // The body in the file is "Lead." followed by a newline; the newline is not part of the
    // prompt.
    EXPECT_EQ(prompt->toPlainText(), QStringLiteral("Lead."));
    EXPECT_FALSE(bar.saveButton()->isEnabled());

    inspector.configurationCard()->nameField()->setText(QStringLiteral("leader"));
    // setText() emits textChanged() but not textEdited(), which Qt keeps for typing, so the signal
    // is sent by hand to stand for the user's edit.
    emit inspector.configurationCard()->nameField()->textEdited(QStringLiteral("leader"));
    EXPECT_TRUE(bar.saveButton()->isEnabled());
    bar.saveButton()->click();
    EXPECT_FALSE(bar.saveButton()->isEnabled());
    // The new name is found at the old path, so renaming the agent does not move its file. The
    // other agent's file must stay free of it.
    EXPECT_TRUE(readBytes(leadFile).contains("name: leader"));
    EXPECT_FALSE(readBytes(helperFile).contains("leader"));
}

// A save that fails reports an error in the window state and leaves the edit in the working copy,
// so the user can try again or revert.
TEST_F(AgentInspectorViewTest, AFailedSaveKeepsTheButtonsEnabled)
{
    AppState state(m_clock);
    AgentInspectorView inspector(inspectorStore(state));
    select(state, QStringLiteral("lead"));
    inspector.definitionCard()->promptEditor()->setPlainText(QStringLiteral("Lead kindly."));
    ASSERT_TRUE(QFile::remove(leadFile));
    // A directory at the file's path makes writing fail whatever rights the test runs with, which
    // changing permissions would not ensure for root.
    ASSERT_TRUE(QDir().mkdir(leadFile));
    inspector.actionBar()->saveButton()->click();
    EXPECT_TRUE(state.window().errorMessage().has_value());
    EXPECT_TRUE(inspector.actionBar()->saveButton()->isEnabled());
    EXPECT_TRUE(inspector.actionBar()->revertButton()->isEnabled());
}

// While the center pane shows the agent editor, the definition card is hidden in the inspector;
// setting the pane back to the terminal brings it back, with no new selection.
TEST_F(AgentInspectorViewTest, TheDefinitionCardStepsAsideForTheAgentEditor)
{
    AppState state(m_clock);
    AgentInspectorView inspector(inspectorStore(state));
    state.navigation().showAgentEditor(listedAgent(state, QStringLiteral("lead")));
    EXPECT_FALSE(inspector.definitionCard()->isVisibleTo(&inspector));
    state.panes().setCenterPane(CenterPane::Terminal);
    EXPECT_TRUE(inspector.definitionCard()->isVisibleTo(&inspector));
}

// Three sessions share lead's id, but the creation session gets neither a row nor a number, so the
// rows are "#1" for first and "#2" for second. The custom name does not show in the label.
TEST_F(AgentInspectorViewTest, SessionRowsAreNumberedAndAClickShowsTheSessionInItsOwnPane)
{
    AppState state(m_clock);
    AgentInspectorView inspector(inspectorStore(state));
    const Agent lead = listedAgent(state, QStringLiteral("lead"));
    state.navigation().openSecondaryPane();
    AgentSession first = makeSessionTab(PaneID::Primary, QStringLiteral("lead"));
    first.agentId = lead.id;
    first.customName = QStringLiteral("ignored");
    AgentSession creation = makeSessionTab(PaneID::Primary, QStringLiteral("lead"));
    creation.agentId = lead.id;
    creation.isCreationSession = true;
    AgentSession second = makeSessionTab(PaneID::Secondary, QStringLiteral("lead"));
    second.agentId = lead.id;
    state.sessionTabs().setActiveSessions({first, creation, second});
    // Starts from the Primary pane and the Agents tab, so that the click on a Secondary session
    // has a pane, a session and a sidebar tab to change.
    state.panes().setActivePaneId(PaneID::Primary);
    select(state, QStringLiteral("lead"));
    state.window().setSidebarTab(SidebarTab::Agents);

    SessionsCard& card = *inspector.sessionsCard();
    ASSERT_EQ(card.rows().size(), 2);
    EXPECT_EQ(card.rows().at(0)->label(), QStringLiteral("lead #1"));
    EXPECT_EQ(card.rows().at(1)->label(), QStringLiteral("lead #2"));
    EXPECT_EQ(card.rows().at(1)->statusText(), QStringLiteral("Stopped"));
    EXPECT_FALSE(card.startButton()->isVisibleTo(&card));

    QTest::mouseClick(card.rows().at(1), Qt::LeftButton);
    EXPECT_EQ(state.panes().activePaneId(), PaneID::Secondary);
    EXPECT_EQ(state.panes().pane(PaneID::Secondary).selectedSessionId, second.id);
    // The pane that was active before must not take the session over; it opens where it belongs.
    EXPECT_NE(state.panes().pane(PaneID::Primary).selectedSessionId, second.id);
    EXPECT_EQ(state.panes().centerPane(), CenterPane::Terminal);
    EXPECT_EQ(state.window().sidebarTab(), SidebarTab::Sessions);

    state.sessionTabs().setActiveSessions({second});
    QApplication::processEvents();
    ASSERT_EQ(card.rows().size(), 1);
    // A single session needs no number to tell it apart, so the label is the plain name.
    EXPECT_EQ(card.rows().first()->label(), QStringLiteral("lead"));
}

TEST_F(AgentInspectorViewTest, TextsFollowTheInterfaceLanguage)
{
    AppState state(m_clock);
    QWidget window;
    // The window is the parent and deletes the inspector, so there is no delete here.
    auto* inspector = new AgentInspectorView(inspectorStore(state), &window);
    select(state, QStringLiteral("lead"));
    // The language is set on the window after the inspector has been built and filled, so the
    // texts below prove that existing widgets are translated again.
    L10nEnvironment::set(&window, L10n {AppLanguage::Ja});
    QApplication::processEvents();
    EXPECT_EQ(inspector->actionBar()->saveButton()->text(), QStringLiteral("保存"));
    EXPECT_EQ(inspector->configurationCard()->rows().first()->label(), QStringLiteral("名前"));
}
