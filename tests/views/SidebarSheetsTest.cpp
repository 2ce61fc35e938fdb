/*
 * Drives the sidebar's popover, preset sheets, history sheet, creation dialogs and deletion alerts
 * as real widgets, and checks what reaches the application state and the disk. A test usually sets
 * a field of SidebarState or clicks a control, lets settle() run the queued events, then finds the
 * raised widget among the sidebar's children. The field and the widget are checked as a pair,
 * because closing the one has to clear the other. Lookups go by widget type, so a test that raises
 * the same sheet twice depends on settle() having destroyed the first one. The static helpers of
 * the history view and the alerts are also called directly, with tables of inputs.
 */
#include "AppStateFixture.h"
#include "PanesState.h"
#include "SessionTabsState.h"
#include "controls/ElidedLabel.h"
#include "language/L10nEnvironment.h"
#include "PresetState.h"
#include "SessionHistoryService.h"
#include "SessionPresetService.h"
#include "creation/AICreationSheet.h"
#include "creation/NewAgentSheet.h"
#include "sessions/NewSessionPopover.h"
#include "sessions/SessionHistoryView.h"
#include "sessions/SessionPresetSheet.h"
#include "sessions/SessionsTabView.h"
#include "shells/ShellPresetSheet.h"
#include "sidebar/SidebarAlerts.h"
#include "lists/SidebarState.h"
#include "sidebar/SidebarView.h"
#include "skills/SkillsTabView.h"
#include "skills/NewSkillSheet.h"
#include "skills/SkillUsageStatsSheet.h"
#include "WorkingCopies.h"
#include "Catalogues.h"
#include "DefinitionEditing.h"
#include "Navigation.h"
#include "WindowState.h"
#include "WorkspaceScope.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Handling one event can post another, such as a popover that closes and only then raises a sheet,
// so a single round would stop halfway. Deferred deletions are sent by name because Qt holds them
// back from processEvents() when no event loop is running.
void settle()
{
    for (int round = 0; round < 3; ++round) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        // Closed sheets and popovers go at once, so that the next one looked for is the new one.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// The texts of the popover's rows and headers, top to bottom, without the agents' folders.
QStringList popoverTexts(const NewSessionPopover& popover)
{
    // The order is that of the object tree and not of the geometry, so it matches the screen as
    // long as the popover creates its rows from top to bottom. Empty texts are dropped, which
    // keeps icon labels and hidden placeholders without text out of the comparison.
    QStringList texts;
    for (QWidget* widget : popover.findChildren<QWidget*>()) {
        QString text;
        if (auto* label = qobject_cast<QLabel*>(widget))
            text = label->text();
        else if (auto* elided = qobject_cast<ElidedLabel*>(widget); elided && elided->objectName() != "agentFolder")
            text = elided->text();
        if (!text.isEmpty())
            texts.append(text);
    }
    return texts;
}

// A row is recognised by its label and is the label's direct parent, which is the widget a click
// has to be sent to. The text is compared whole, so "New Preset..." needs its three full stops.
// Null means no such row, and callers click the result without checking it.
QWidget* popoverRow(const NewSessionPopover& popover, const QString& text)
{
    for (ElidedLabel* label : popover.findChildren<ElidedLabel*>()) {
        if (label->text() == text)
            return label->parentWidget();
    }
    return nullptr;
}

// Finds the button by its caption and not by its role, so a test that presses it also pins the
// wording in the current language. Null means that no button of the box has exactly this text.
QAbstractButton* buttonNamed(QMessageBox* box, const QString& text)
{
    for (QAbstractButton* button : box->buttons()) {
        if (button->text() == text)
            return button;
    }
    return nullptr;
}

}  // namespace

// Gives each test its own visible sidebar over a freshly started store. The members used here
// without a declaration, such as m_state and m_clock, come from AppStateFixture.
class SidebarSheetsTest : public AppStateFixture {
protected:
    // The base runs first because the view is built on the store it prepares. The sidebar has to
    // be shown, since the tests ask for visible sheets and send real mouse clicks.
    void SetUp() override
    {
        AppStateFixture::SetUp();
        sidebar = std::make_unique<SidebarView>(startStore());
        sidebar->resize(260, 700);
        sidebar->show();
        settle();
    }
    void TearDown() override
    {
        // The view was handed the store, so it has to go before the base takes that down. Left to
        // the destructor of the member, it would outlive the base's TearDown().
        sidebar.reset();
        AppStateFixture::TearDown();
    }

    // Setting one of these fields is what raises the matching sheet or alert, and closing that
    // widget resets the field. Tests can therefore open a sheet without knowing which button leads
    // to it.
    SidebarState& fields() { return sidebar->sidebarState(); }

    // Goes through a real definition file and a reload of the catalogue, so the returned agent
    // carries the file path and identifier the state itself knows. The deletion tests need that
    // path to check that the file is gone.
    Agent loadAgent(const QString& name)
    {
        writeHomeFile(QStringLiteral(".claude/agents/%1.md").arg(name),
                      QStringLiteral("---\nname: %1\ndescription: test\ncolor: magenta\n---\nPrompt.\n").arg(name).toUtf8());
        m_state->catalogues().reloadAgents();
        return listedAgent(*m_state, name);
    }

    // A popover as the Sessions tab opens it; it deletes itself when it closes.
    NewSessionPopover* openPopover()
    {
        // The sidebar is the parent, so a popover that a test leaves open is destroyed together
        // with it.
        auto* popover = new NewSessionPopover(m_state->presets(), m_state->catalogues(), m_state->scope(),
                                              m_state->launcher(), fields(), sidebar.get());
        popover->show();
        return popover;
    }

    // A finished record of a session in `folder` (none for none), resumable when given an id.
    SessionRecord addRecord(const QString& name, const QString& folder, const std::optional<QString>& resumeId)
    {
        AgentSession session = makeSessionTab(PaneID::Primary, name);
        session.startedAt = QDateTime::currentDateTime();
        session.workingDirectory = folder;
        // The start creates the record and the finalizing call completes it under the same session
        // identifier, so the two have to come in this order.
        m_state->sessionHistoryService().recordSessionStart(session);
        m_state->sessionHistoryService().finalizeSession(session.id, 0, resumeId, std::nullopt, m_clock.now());
        // Records are kept newest first, so the one just added is at the front.
        return m_state->sessionHistoryService().records().first();
    }

    std::unique_ptr<SidebarView> sidebar;
};

// Each case lists the whole content of the popover, so a section header left standing without rows
// fails just as a missing row does.
TEST_F(SidebarSheetsTest, ThePopoverShowsOnlyTheSectionsThatHaveRows)
{
    struct Case {
        const char* label;
        bool presets;
        bool agents;
        QStringList texts;
    };
    // The agent case comes last because the file written by loadAgent() stays for the rest of the
    // test. A case placed after it would list "reviewer" too.
    const Case cases[] = {
        {"neither", false, false, {"Quick Start", "Configure & Start\u2026", "New Preset..."}},
        {"presets only", true, false, {"Quick Start", "Configure & Start\u2026", "PRESETS", "nightly", "New Preset..."}},
        {"agents only", false, true, {"Quick Start", "Configure & Start\u2026", "FROM AGENT", "reviewer", "New Preset..."}},
    };
    for (const Case& item : cases) {
        SCOPED_TRACE(item.label);
        SessionPreset nightly;
        nightly.name = QStringLiteral("nightly");
        // The list is replaced as a whole, so the third case also clears the preset that the
        // second one left behind.
        m_state->presets().setSessionPresets(item.presets ? QList<SessionPreset> {nightly} : QList<SessionPreset> {});
        if (item.agents)
            loadAgent(QStringLiteral("reviewer"));
        NewSessionPopover* popover = openPopover();
        EXPECT_EQ(popoverTexts(*popover), item.texts);
        popover->close();
        settle();
    }
}

// Two quick starts must give two separate tabs, each with its own history record, and the second
// must not reuse or replace the first.
TEST_F(SidebarSheetsTest, QuickStartTwiceOpensTwoRecordedTerminals)
{
    for (int round = 0; round < 2; ++round) {
        NewSessionPopover* popover = openPopover();
        QTest::mouseClick(popoverRow(*popover, QStringLiteral("Quick Start")), Qt::LeftButton);
        settle();
    }
    // Checked before the count, so a failed launch reports its own message. The message is
    // dereferenced only when the assertion fails, and then it is set.
    ASSERT_FALSE(m_state->window().errorMessage()) << m_state->window().errorMessage()->toStdString();
    ASSERT_EQ(m_state->sessionTabs().activeSessions().size(), 2);
    EXPECT_NE(m_state->sessionTabs().activeSessions().at(0).id, m_state->sessionTabs().activeSessions().at(1).id);
    for (const AgentSession& session : m_state->sessionTabs().activeSessions())
        EXPECT_EQ(session.agentName, QStringLiteral("Terminal"));
    // Tabs are listed oldest first and the history newest first, so the expected list names tab 1
    // before tab 0.
    EXPECT_EQ(historyIds(), (QList<QUuid> {m_state->sessionTabs().activeSessions().at(1).id, m_state->sessionTabs().activeSessions().at(0).id}));
    EXPECT_EQ(m_state->panes().selectedSessionId(), m_state->sessionTabs().activeSessions().at(1).id);
}

// Follows a preset from the popover's row to the file. The popover has to close before the sheet
// appears, so the field is still unset right after the click and the sheet is looked for only
// after settle().
TEST_F(SidebarSheetsTest, NewPresetRaisesAFreshSheetWhoseConfirmWritesThePresetFile)
{
    NewSessionPopover* popover = openPopover();
    QTest::mouseClick(popoverRow(*popover, QStringLiteral("New Preset...")), Qt::LeftButton);
    EXPECT_FALSE(fields().sessionPresetSheetConfig()) << "raised only once the popover has gone";
    settle();
    auto* sheet = sidebar->findChild<SessionPresetSheet*>();
    ASSERT_NE(sheet, nullptr);
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_EQ(sheet->windowModality(), Qt::WindowModal);
    EXPECT_EQ(sheet->windowTitle(), QStringLiteral("New Preset..."));
    EXPECT_EQ(sheet->confirmButton()->text(), QStringLiteral("Create"));

    EXPECT_FALSE(sheet->confirmButton()->isEnabled());
    // Two spaces do not count as a name, so the button stays disabled. The next keys are added to
    // them and the field then holds "  nightly ", which is saved trimmed as "nightly".
    QTest::keyClicks(sheet->nameField(), QStringLiteral("  "));
    EXPECT_FALSE(sheet->confirmButton()->isEnabled());
    QTest::keyClicks(sheet->nameField(), QStringLiteral("nightly "));
    // Entry 2 is Sonnet under the provider the sheet starts with. Moving to Codex drops a model
    // that provider does not offer, so the picker falls back to "Default", which is saved as
    // AgentModel::inherit().
    sheet->modelPicker()->setCurrentIndex(2);
    sheet->providerPicker()->setCurrentIndex(1);
    EXPECT_EQ(sheet->modelPicker()->currentText(), QStringLiteral("Default")) << "Sonnet is not offered for Codex";
    QTest::mouseClick(sheet->confirmButton(), Qt::LeftButton);
    settle();

    EXPECT_FALSE(fields().sessionPresetSheetConfig());
    EXPECT_EQ(sidebar->findChild<SessionPresetSheet*>(), nullptr);
    ASSERT_EQ(m_state->presets().sessionPresets().size(), 1);
    const SessionPreset saved = m_state->presets().sessionPresets().first();
    EXPECT_EQ(saved.name, QStringLiteral("nightly"));
    EXPECT_EQ(saved.provider, CLIProviderType::Codex);
    EXPECT_EQ(saved.model, AgentModel::inherit());
    // A new service loads the presets again by itself, so the equality covers what was stored and
    // not only what the state holds in memory.
    EXPECT_EQ(SessionPresetService().loadPresets().value().presets, m_state->presets().sessionPresets());
}

// Covers both ways out of an edit: cancelling twice leaves the stored preset untouched, and
// confirming replaces it under the same identifier without adding a second one.
TEST_F(SidebarSheetsTest, EditingKeepsThePresetsIdAndEachRaiseOpensAFreshSheet)
{
    SessionPreset manual;
    manual.name = QStringLiteral("watch");
    // A preset with a raw command opens in manual mode, which shows the command editor and hides
    // the model picker.
    manual.rawCommand = QStringLiteral("make watch");
    m_state->presets().saveSessionPreset(manual);

    // The first round leaves other text in the name field and cancels. The second would find that
    // text if the sheet were kept and shown again.
    for (int round = 0; round < 2; ++round) {
        PresetSheetConfig<SessionPreset> config;
        config.editing = manual;
        fields().setSessionPresetSheetConfig(config);
        settle();
        auto* sheet = sidebar->findChild<SessionPresetSheet*>();
        ASSERT_NE(sheet, nullptr);
        EXPECT_EQ(sheet->windowTitle(), QStringLiteral("Edit Preset"));
        EXPECT_EQ(sheet->confirmButton()->text(), QStringLiteral("Save"));
        EXPECT_TRUE(sheet->manualSwitch()->isChecked());
        EXPECT_EQ(sheet->nameField()->text(), QStringLiteral("watch")) << "typed text of an earlier raise is gone";
        // isVisibleTo() asks whether the field would show once its sheet does, so the answer
        // depends on the mode and not on whether the window is on screen.
        EXPECT_TRUE(sheet->commandEditor()->isVisibleTo(sheet));
        EXPECT_FALSE(sheet->modelPicker()->isVisibleTo(sheet));
        sheet->nameField()->setText(QStringLiteral("changed and cancelled"));
        QTest::mouseClick(sheet->cancelButton(), Qt::LeftButton);
        settle();
        EXPECT_FALSE(fields().sessionPresetSheetConfig());
    }
    EXPECT_EQ(m_state->presets().sessionPresets(), QList<SessionPreset> {manual});

    PresetSheetConfig<SessionPreset> config;
    config.editing = manual;
    fields().setSessionPresetSheetConfig(config);
    settle();
    auto* sheet = sidebar->findChild<SessionPresetSheet*>();
    ASSERT_NE(sheet, nullptr);
    sheet->nameField()->setText(QStringLiteral("watch tests"));
    // Leaving manual mode drops the command on saving, so the stored preset has no rawCommand
    // afterwards although it started with "make watch".
    sheet->manualSwitch()->setChecked(false);
    QTest::mouseClick(sheet->confirmButton(), Qt::LeftButton);
    ASSERT_EQ(m_state->presets().sessionPresets().size(), 1);
    EXPECT_EQ(m_state->presets().sessionPresets().first().id, manual.id);
    EXPECT_EQ(m_state->presets().sessionPresets().first().name, QStringLiteral("watch tests"));
    EXPECT_FALSE(m_state->presets().sessionPresets().first().rawCommand.has_value());
}

// Calls the filter function directly on the state, without a sheet, and compares identifiers so
// that both membership and order count.
TEST_F(SidebarSheetsTest, TheHistoryListLeavesOutOpenTabsOtherProjectsAndNamesNotMatched)
{
    const Project shop = registerProject(QStringLiteral("work/shop"));
    const Project blog = registerProject(QStringLiteral("work/blog"));
    // Four finished records are added oldest first, so results are expected in the reverse order.
    // Only shopCrashed lacks a resume identifier, and only noFolder belongs to no project.
    const SessionRecord shopReviewer = addRecord(QStringLiteral("Reviewer"), shop.folderPath(), QStringLiteral("r1"));
    const SessionRecord shopCrashed = addRecord(QStringLiteral("writer"), shop.folderPath(), std::nullopt);
    const SessionRecord blogReviewer = addRecord(QStringLiteral("reviewer two"), blog.folderPath(), QStringLiteral("r2"));
    const SessionRecord noFolder = addRecord(QStringLiteral("Terminal"), QString(), QStringLiteral("r3"));
    // This session has a record as well, lies in the shop folder and has a name that matches
    // "REVIEW". Its open tab is the only thing that keeps it out of the first three cases.
    AgentSession open = makeSessionTab(PaneID::Primary, QStringLiteral("reviewer open"));
    open.startedAt = QDateTime::currentDateTime();
    open.workingDirectory = shop.folderPath();
    m_state->sessionHistoryService().recordSessionStart(open);
    m_state->sessionTabs().setActiveSessions({open});

    const auto ids = [](const QList<SessionRecord>& records) {
        QList<QUuid> shown;
        for (const SessionRecord& record : records)
            shown.append(record.id);
        return shown;
    };
    struct Case {
        const char* label;
        std::optional<Project> scope;
        QString filter;
        bool resumableOnly;
        QList<QUuid> expected;
    };
    // For example, "REVIEW" finds "reviewer two" and "Reviewer" but neither "writer" nor
    // "Terminal". With the shop selected and resumableOnly set, shopCrashed drops out for lack of
    // a resume identifier and shopReviewer alone remains.
    const Case cases[] = {
        {"all scope", std::nullopt, QString(), false, {noFolder.id, blogReviewer.id, shopCrashed.id, shopReviewer.id}},
        {"project scope", shop, QString(), false, {shopCrashed.id, shopReviewer.id}},
        {"name in any case", std::nullopt, QStringLiteral("REVIEW"), false, {blogReviewer.id, shopReviewer.id}},
        {"filter not trimmed", std::nullopt, QStringLiteral(" two"), false, {blogReviewer.id}},
        {"resumable only", shop, QString(), true, {shopReviewer.id}},
    };
    for (const Case& item : cases) {
        SCOPED_TRACE(item.label);
        // A case without a project selects all of them, and that is the only scope in which the
        // record without a folder is listed.
        m_state->scope().setProjectSelection(item.scope ? ProjectSelection::forProject(*item.scope) : ProjectSelection::all());
        EXPECT_EQ(ids(SessionHistoryView::filteredHistoryRecords(m_state->history(), m_state->sessionTabs(),
                                                                 m_state->scope(), item.filter, item.resumableOnly)),
                  item.expected);
    }
}

// Walks one sheet through filtering, deleting and clearing. It stays open throughout, and only its
// close button resets showingFullHistory.
TEST_F(SidebarSheetsTest, TheHistorySheetFiltersDeletesAndClearsEverythingAfterAsking)
{
    // Both records have no folder, so a selected project would hide them from the list.
    m_state->scope().setProjectSelection(ProjectSelection::all());
    const SessionRecord ended = addRecord(QStringLiteral("writer"), QString(), std::nullopt);
    const SessionRecord resumable = addRecord(QStringLiteral("reviewer"), QString(), QStringLiteral("r1"));
    fields().setShowingFullHistory(true);
    settle();
    auto* sheet = sidebar->findChild<SessionHistoryView*>();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->windowModality(), Qt::WindowModal);
    ASSERT_EQ(sheet->shownGroups().size(), 1);
    EXPECT_EQ(sheet->shownGroups().first().first, QStringLiteral("Today"));
    EXPECT_EQ(sheet->shownGroups().first().second, (QList<QUuid> {resumable.id, ended.id}));

    // No name contains "nobody", so the list is empty while two records still exist. Clear All
    // looks at the records and not at the rows shown.
    QTest::keyClicks(sheet->filterField(), QStringLiteral("nobody"));
    EXPECT_TRUE(sheet->isShowingEmptyState());
    EXPECT_TRUE(sheet->clearAllButton()->isEnabled()) << "hidden records can still be cleared";
    sheet->filterField()->clear();
    sheet->resumableOnlyBox()->setChecked(true);
    EXPECT_EQ(sheet->shownGroups().first().second, QList<QUuid> {resumable.id});
    sheet->resumableOnlyBox()->setChecked(false);

    // Deleting one record keeps the sheet open.
    m_state->sessionHistoryService().deleteRecord(ended.id);
    // Read without settle(), so the sheet has to drop the record's row while the deletion is still
    // being handled.
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_EQ(sheet->shownGroups().first().second, QList<QUuid> {resumable.id});

    // Cancel keeps everything; Clear All removes every record.
    sheet->confirmClearAll();
    // The question is a child of the sheet and is looked up again after each confirmClearAll(),
    // because settle() has destroyed the one answered before.
    auto* box = sheet->findChild<QMessageBox*>();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->windowTitle(), QStringLiteral("Clear All History"));
    buttonNamed(box, QStringLiteral("Cancel"))->click();
    settle();
    EXPECT_EQ(m_state->sessionHistoryService().records().size(), 1);
    // Return answers with the default button, which must be Cancel.
    sheet->confirmClearAll();
    box = sheet->findChild<QMessageBox*>();
    ASSERT_NE(box, nullptr);
    box->show();
    QTest::keyClick(box, Qt::Key_Return);
    settle();
    EXPECT_EQ(m_state->sessionHistoryService().records().size(), 1);
    sheet->confirmClearAll();
    box = sheet->findChild<QMessageBox*>();
    ASSERT_NE(box, nullptr);
    buttonNamed(box, QStringLiteral("Clear All"))->click();
    settle();
    EXPECT_TRUE(m_state->sessionHistoryService().records().isEmpty());
    EXPECT_TRUE(sheet->isShowingEmptyState());
    EXPECT_FALSE(sheet->clearAllButton()->isEnabled());
    // A text colour set on the button itself could cover the greyed look, so its disabled colour
    // is compared with the one the application gives to widgets of this kind.
    EXPECT_EQ(sheet->clearAllButton()->palette().color(QPalette::Disabled, QPalette::ButtonText),
              QApplication::palette(sheet->clearAllButton()).color(QPalette::Disabled, QPalette::ButtonText))
        << "a Clear All that cannot be pressed looks it";
    EXPECT_TRUE(sheet->isVisible());

    QTest::mouseClick(sheet->closeButton(), Qt::LeftButton);
    settle();
    EXPECT_FALSE(fields().showingFullHistory());
}

// Calls the sheet's resumeRecord() directly and checks only that the sheet goes and its field is
// reset, not what became of the session.
TEST_F(SidebarSheetsTest, ResumingFromTheHistorySheetClosesIt)
{
    const SessionRecord resumable = addRecord(QStringLiteral("reviewer"), QString(), QStringLiteral("r1"));
    fields().setShowingFullHistory(true);
    settle();
    auto* sheet = sidebar->findChild<SessionHistoryView*>();
    ASSERT_NE(sheet, nullptr);
    sheet->resumeRecord(resumable);
    settle();
    EXPECT_FALSE(fields().showingFullHistory());
    EXPECT_EQ(sidebar->findChild<SessionHistoryView*>(), nullptr);
}

// The title follows the language passed in, while the message functions take no language at all,
// so their English text is the same for every user.
TEST_F(SidebarSheetsTest, DeletionAlertsAskInTheInterfaceLanguageWithAnEnglishMessage)
{
    struct Case {
        SidebarAlerts::Kind kind;
        AppLanguage language;
        QString title;
    };
    // The Japanese titles keep the English word order, with the verb before the noun: "削除 エージェント"
    // stands for "Delete Agent".
    const Case cases[] = {
        {SidebarAlerts::Kind::Agent, AppLanguage::En, QStringLiteral("Delete Agent")},
        {SidebarAlerts::Kind::Agent, AppLanguage::Ja, QStringLiteral("削除 エージェント")},
        {SidebarAlerts::Kind::Skill, AppLanguage::Ja, QStringLiteral("削除 スキル")},
        {SidebarAlerts::Kind::Schedule, AppLanguage::En, QStringLiteral("Delete Schedule")},
    };
    for (const Case& item : cases)
        EXPECT_EQ(SidebarAlerts::deletionTitle(item.kind, L10n {item.language}), item.title);
    EXPECT_EQ(SidebarAlerts::agentDeletionMessage(QStringLiteral("reviewer")),
              QStringLiteral("Delete \"reviewer\"? The file will be removed from disk."));
    EXPECT_EQ(SidebarAlerts::skillDeletionMessage(QStringLiteral("lint")),
              QStringLiteral("Delete \"lint\"? The directory will be removed from disk."));
    EXPECT_EQ(SidebarAlerts::scheduleDeletionMessage(QStringLiteral("reviewer")),
              QStringLiteral("Delete schedule for \"reviewer\"?"));
}

TEST_F(SidebarSheetsTest, CancelKeepsTheAgentAndDeleteRemovesItsFile)
{
    // Set before the alert is raised, so that its title and buttons come out in Japanese. The
    // informative text is expected in English all the same.
    L10nEnvironment::set(sidebar.get(), L10n {AppLanguage::Ja});
    const Agent reviewer = loadAgent(QStringLiteral("reviewer"));

    // The box exists as soon as the field is set, so no settle() is needed before reading it.
    fields().setAgentToDelete(reviewer);
    QMessageBox* box = sidebar->alerts().box();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->windowTitle(), QStringLiteral("削除 エージェント"));
    EXPECT_TRUE(box->informativeText().contains(QStringLiteral("The file will be removed from disk.")));
    buttonNamed(box, QStringLiteral("キャンセル"))->click();
    settle();
    // Either answer resets the field. What tells them apart is the file on disk and the catalogue,
    // which still has one agent after Cancel and none after Delete.
    EXPECT_FALSE(fields().agentToDelete());
    EXPECT_TRUE(QFile::exists(reviewer.filePath));
    EXPECT_EQ(m_state->catalogues().agents().size(), 1);

    fields().setAgentToDelete(reviewer);
    box = sidebar->alerts().box();
    ASSERT_NE(box, nullptr);
    buttonNamed(box, QStringLiteral("削除"))->click();
    settle();
    EXPECT_FALSE(fields().agentToDelete());
    EXPECT_FALSE(QFile::exists(reviewer.filePath));
    EXPECT_TRUE(m_state->catalogues().agents().isEmpty());
}

// The editor follows its agent in both operations: to the copy when the agent is duplicated, and
// away when the agent is deleted. Unsaved text is written back in the first case and dropped in
// the second.
TEST_F(SidebarSheetsTest, DeletingOrDuplicatingTheAgentInTheEditorTakesTheEditorAlong)
{
    const Agent reviewer = loadAgent(QStringLiteral("reviewer"));
    m_state->navigation().showAgentEditor(reviewer);
    m_state->copies().editAgentEditorText(QStringLiteral("Unsaved."));

    // The editor moves to a copy with the inspector (its text saved into the original first, as any
    // change of selection saves it).
    m_state->catalogues().duplicateAgent(reviewer, home() + QStringLiteral("/.claude/agents"));
    ASSERT_TRUE(m_state->editing().agentEditorSubject());
    EXPECT_EQ(m_state->editing().agentEditorSubject()->name, QStringLiteral("reviewer-copy"));
    EXPECT_EQ(m_state->panes().selectedAgentId(), m_state->editing().agentEditorSubject()->id);
    EXPECT_TRUE(readBytes(reviewer.filePath).contains("Unsaved."));

    m_state->copies().editAgentEditorText(QStringLiteral("Copy edits."));
    // Taken by value, because deleting the agent closes the editor and the path is still needed
    // afterwards to look for the file.
    const Agent copy = *m_state->editing().agentEditorSubject();
    fields().setAgentToDelete(copy);
    QMessageBox* box = sidebar->alerts().box();
    ASSERT_NE(box, nullptr);
    // The copy has edits that were never saved, so the question carries the extra note. The
    // original, asked about below with no editor open, gets the question without it.
    EXPECT_TRUE(box->informativeText().contains(SidebarAlerts::unsavedEditsNote()));
    buttonNamed(box, QStringLiteral("Delete"))->click();
    settle();
    EXPECT_FALSE(m_state->panes().agentEditorTabOpen());
    EXPECT_FALSE(m_state->copies().agentEditorHasChanges());
    EXPECT_FALSE(QFile::exists(copy.filePath)) << "the dropped edits are not written back";

    fields().setAgentToDelete(listedAgent(*m_state, QStringLiteral("reviewer")));
    box = sidebar->alerts().box();
    ASSERT_NE(box, nullptr);
    EXPECT_FALSE(box->informativeText().contains(SidebarAlerts::unsavedEditsNote()));
    buttonNamed(box, QStringLiteral("Cancel"))->click();
    settle();
}

// One loop covers five ways to raise a dialog. Each case supplies how to set its field, how to
// recognise its dialog and how to read the field back.
TEST_F(SidebarSheetsTest, EachCreationFieldRaisesItsSheetAndClosingItClearsTheField)
{
    struct Case {
        const char* what;
        std::function<void(SidebarState&)> raise;
        std::function<bool(QDialog*)> isExpected;
        std::function<bool(const SidebarState&)> isRaised;
    };
    // The last two cases share one field and one dialog class, so their checks also compare
    // kind(), which the type alone could not tell apart.
    const Case cases[] = {
        {"new agent", [](SidebarState& s) { s.setShowingNewAgent(true); },
         [](QDialog* d) { return qobject_cast<NewAgentSheet*>(d) != nullptr; },
         [](const SidebarState& s) { return s.showingNewAgent(); }},
        {"new skill", [](SidebarState& s) { s.setShowingNewSkill(true); },
         [](QDialog* d) { return qobject_cast<NewSkillSheet*>(d) != nullptr; },
         [](const SidebarState& s) { return s.showingNewSkill(); }},
        {"skill usage", [](SidebarState& s) { s.setShowingSkillUsageStats(true); },
         [](QDialog* d) { return qobject_cast<SkillUsageStatsSheet*>(d) != nullptr; },
         [](const SidebarState& s) { return s.showingSkillUsageStats(); }},
        {"agent with AI", [](SidebarState& s) { s.setAICreationKind(CreationType::Agent); },
         [](QDialog* d) {
             auto* sheet = qobject_cast<AICreationSheet*>(d);
             return sheet && sheet->kind() == CreationType::Agent;
         },
         [](const SidebarState& s) { return s.aiCreationKind().has_value(); }},
        {"skill with AI", [](SidebarState& s) { s.setAICreationKind(CreationType::Skill); },
         [](QDialog* d) {
             auto* sheet = qobject_cast<AICreationSheet*>(d);
             return sheet && sheet->kind() == CreationType::Skill;
         },
         [](const SidebarState& s) { return s.aiCreationKind().has_value(); }},
    };
    for (const Case& item : cases) {
        item.raise(fields());
        settle();
        // Counts every dialog under the sidebar, so a single result also shows that the previous
        // case's dialog is gone.
        const QList<QDialog*> shown = sidebar->findChildren<QDialog*>();
        ASSERT_EQ(shown.size(), 1) << item.what;
        EXPECT_TRUE(item.isExpected(shown.first())) << item.what;
        EXPECT_EQ(shown.first()->windowModality(), Qt::WindowModal) << item.what;
        // reject() is how a dialog ends on Escape. The field has to be reset on this path too, or
        // it would still claim that a sheet is open.
        shown.first()->reject();
        settle();
        EXPECT_FALSE(item.isRaised(fields())) << item.what;
        EXPECT_TRUE(sidebar->findChildren<QDialog*>().isEmpty()) << item.what;
    }
}

TEST_F(SidebarSheetsTest, TheSkillsTabIsTheSidebarsOwnAndItsDeleteAsksOnceBeforeRemovingTheFolder)
{
    ASSERT_NE(sidebar->skillsTab(), nullptr);
    EXPECT_EQ(sidebar->tabContent(SidebarTab::Skills), sidebar->skillsTab());

    writeHomeFile(QStringLiteral(".claude/skills/lint/SKILL.md"), "---\nname: lint\ndescription: Lints\n---\nLint.\n");
    m_state->catalogues().reloadSkills();
    ASSERT_EQ(m_state->catalogues().skills().size(), 1);
    const Skill lint = m_state->catalogues().skills().first();
    // Worked out before the deletion. Deleting a skill removes the folder that holds SKILL.md and
    // not just the file, unlike deleting an agent.
    const QString folder = QFileInfo(lint.filePath).absolutePath();

    fields().setSkillToDelete(lint);
    // The search covers the whole sidebar, so a second box raised by the skills tab for the same
    // field would be counted as well.
    ASSERT_EQ(sidebar->findChildren<QMessageBox*>().size(), 1) << "one confirmation, not one per listener";
    QMessageBox* box = sidebar->alerts().box();
    EXPECT_EQ(box->windowTitle(), QStringLiteral("Delete Skill"));
    EXPECT_TRUE(box->informativeText().contains(QStringLiteral("The directory will be removed from disk.")));
    buttonNamed(box, QStringLiteral("Delete"))->click();
    settle();
    EXPECT_FALSE(fields().skillToDelete());
    EXPECT_FALSE(QFileInfo::exists(folder));
    EXPECT_TRUE(m_state->catalogues().skills().isEmpty());
}

TEST_F(SidebarSheetsTest, ThePresetSheetsOpenAtTheirWidthWithTheNameReadyForTyping)
{
    // QApplication::focusWidget() reports a widget only in the active window, so this parent and
    // then each sheet must become active before focus is checked.
    QWidget window;
    window.resize(900, 700);
    window.show();
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    // Both sheets live on the stack and have the window as parent. Being declared after it, they
    // are destroyed first and leave its list of children, so the window does not delete them
    // again.
    SessionPresetSheet session(m_state->scope(), m_state->presets(), PresetSheetConfig<SessionPreset> {}, &window);
    ShellPresetSheet shell(m_state->scope(), m_state->presets(), PresetSheetConfig<ShellPreset> {}, &window);
    const struct {
        QDialog* sheet;
        int width;
        QLineEdit* name;
    } sheets[] = {{&session, SessionPresetSheet::sheetWidth, session.nameField()},
                  {&shell, ShellPresetSheet::sheetWidth, shell.nameField()}};
    for (const auto& entry : sheets) {
        entry.sheet->show();
        QApplication::setActiveWindow(entry.sheet);
        ASSERT_TRUE(QTest::qWaitForWindowActive(entry.sheet));
        EXPECT_EQ(entry.sheet->width(), entry.width) << entry.sheet->windowTitle().toStdString();
        EXPECT_EQ(QApplication::focusWidget(), entry.name) << entry.sheet->windowTitle().toStdString();
        // Hidden before the next sheet is shown, so that only one of these window-modal sheets is
        // open over the window at a time.
        entry.sheet->hide();
    }
}
