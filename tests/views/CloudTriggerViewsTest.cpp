/*
 * Exercises the cloud schedule list, editor, creation form and sheet on top of one shared trigger
 * state. Requests go to CloudTriggerStandIn, which records the instructions it gets and replies
 * with the answer or exit code set for the action; a later setting for the same action replaces
 * the earlier one. Fetches, saves, runs and creations end some time after the call, so a test
 * waits with waitUntil before it reads the outcome. An opened trigger is kept in the panes state,
 * and the editor fills itself from there.
 */
#include "AppStateFixture.h"
#include "PanesState.h"
#include "CLIPathResolver.h"
#include "CloudTriggerStandIn.h"
#include "CloudTriggerState.h"
#include "language/L10nEnvironment.h"
#include "PaintedListRow.h"
#include "QtPrinters.h"
#include "ShownTextContrast.h"
#include "theme/ColorContrast.h"
#include "Settings.h"
#include "SharedSettingKeys.h"
#include "controls/WheelGuardedComboBox.h"
#include "cloud/CloudScheduleForm.h"
#include "cloud/CloudTriggerEditorView.h"
#include "CloudTriggerListModel.h"
#include "cloud/CloudTriggerListView.h"
#include "cloud/CloudTriggerSection.h"
#include "schedules/NewScheduleSheet.h"
#include "controls/SegmentedControl.h"
#include "lists/ReloadButton.h"
#include "sidebar/SidebarView.h"
#include "WindowState.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

// Gives the tests a list of two unlike triggers: "a" is enabled and has markup in its name and a
// full model id, while "b" is disabled and takes the default model. A test starts the store
// itself, so it can change settings or the environment first.
class CloudTriggerViewsTest : public AppStateFixture {
protected:
    void SetUp() override
    {
        AppStateFixture::SetUp();
        m_standIn = std::make_unique<CloudTriggerStandIn>(home() + QStringLiteral("/stand-in"));
        // Set before any test starts the store, so the processes started later inherit it.
        setEnvironment("STANDIN_CLOUD_TRIGGERS", m_standIn->folder().toUtf8());
        // Both places are filled by a single arg call, so a percent sign inside the first
        // trigger's JSON could not be taken for the second place.
        m_standIn->answer(QStringLiteral("list"),
                          QStringLiteral("{\"data\": [%1, %2]}")
                              .arg(CloudTriggerStandIn::triggerJson(QStringLiteral("a"), QStringLiteral("Alpha <b>x</b>"), true,
                                                                    QStringLiteral("claude-haiku-4-5-20251001")),
                                   CloudTriggerStandIn::triggerJson(QStringLiteral("b"), QStringLiteral("Beta"), false)));
    }

    std::unique_ptr<CloudTriggerStandIn> m_standIn;
};

TEST_F(CloudTriggerViewsTest, OpeningTheSchedulesTabFetchesOnceAndAClickOpensTheTriggerInTheEditor)
{
    AppState& state = startStore();
    SidebarView sidebar(state);
    auto* section = new CloudTriggerSection(state.cloudTriggers());
    // With the section inside the sidebar, changing the tab is what starts the first fetch; the
    // test never asks for one itself.
    sidebar.setTabContent(SidebarTab::Schedules, section);
    CloudTriggerEditorView editor(state.cloudTriggers());
    EXPECT_FALSE(section->hasVisibleContent());

    state.window().setSidebarTab(SidebarTab::Schedules);
    EXPECT_TRUE(section->hasVisibleContent()) << "the loading line shows while the first fetch runs";
    // Nothing is on screen here, so isVisible would be false throughout; isVisibleTo asks whether
    // the label would show if the section did.
    EXPECT_TRUE(section->statusLabel()->isVisibleTo(section));
    EXPECT_EQ(section->statusLabel()->text(), QStringLiteral("Loading cloud schedules\u2026"));
    // The tab is left and opened again twice, once while the fetch is running and once after it
    // has ended. Neither return may start another fetch.
    state.window().setSidebarTab(SidebarTab::Sessions);
    state.window().setSidebarTab(SidebarTab::Schedules);
    ASSERT_TRUE(CloudTriggerStandIn::waitUntil([&state] { return state.cloudTriggers().hasFetched(); }));
    state.window().setSidebarTab(SidebarTab::Sessions);
    state.window().setSidebarTab(SidebarTab::Schedules);
    // Gives queued work a turn, so that a second fetch waiting in the event queue would be counted
    // below.
    QCoreApplication::processEvents();
    EXPECT_EQ(m_standIn->instructions().size(), 1);

    EXPECT_EQ(section->titleLabel()->text(), QStringLiteral("CLOUD"));
    CloudTriggerListView* rows = section->list();
    ASSERT_EQ(rows->rowCount(), 2);
    EXPECT_EQ(rows->trigger(0).name, QStringLiteral("Alpha <b>x</b>"));
    EXPECT_EQ(rows->scheduleText(0), QStringLiteral("Weekdays at 09:00 UTC"));
    EXPECT_EQ(rows->badgeText(0), QStringLiteral("Haiku"));
    // An enabled row has no such text at all, which is told apart from an empty one.
    EXPECT_EQ(rows->disabledText(0), std::nullopt);
    EXPECT_EQ(rows->disabledText(1), QStringLiteral("Disabled"));
    EXPECT_FALSE(section->statusLabel()->isVisibleTo(section));
    EXPECT_TRUE(section->reloadButton()->isVisibleTo(section));

    // Item views take mouse events on their viewport, and the row's rectangle is in the viewport's
    // coordinates.
    QTest::mouseClick(rows->viewport(), Qt::LeftButton, Qt::NoModifier, rows->rowRect(0).center());
    EXPECT_TRUE(rows->isRowSelected(0));
    EXPECT_EQ(section->selectedTriggerId(), QStringLiteral("a"));
    // The click reaches the editor through this shared state; list and editor are not connected by
    // the test.
    EXPECT_EQ(state.panes().editingCloudTrigger()->id, QStringLiteral("a"));
    EXPECT_EQ(state.panes().centerPane(), CenterPane::ScheduleEditor);
    EXPECT_EQ(editor.titleLabel()->text(), QStringLiteral("Alpha <b>x</b>"));
    // Plain text keeps the "<b>" of the name visible as characters instead of turning it into bold
    // type.
    EXPECT_EQ(editor.titleLabel()->textFormat(), Qt::PlainText);
    EXPECT_EQ(editor.modelPicker()->currentText(), QStringLiteral("Haiku")) << "a full model id shows as its family";
    EXPECT_EQ(editor.promptEditor()->toPlainText(), QStringLiteral("Summarise Alpha <b>x</b>"));
    EXPECT_EQ(editor.environmentField()->text(), QStringLiteral("env_1"));
    EXPECT_EQ(editor.creatorText(), QStringLiteral("ada@example.com"));
    // The expected text comes from the editor's own formatter, so the check does not depend on the
    // machine's time zone or locale.
    EXPECT_EQ(editor.nextRunText(),
              CloudTriggerEditorView::formatDate(QDateTime(QDate(2025, 6, 2), QTime(9, 0), Qt::UTC)));
}

TEST_F(CloudTriggerViewsTest, WithoutClaudeTheErrorLineAndReloadButtonStayInView)
{
    // The stored path is emptied and PATH is cut to the system folders before the store starts, so
    // the lookup for the command comes up empty.
    Settings::shared().setValue(SharedSettingKeys::claudeBinaryPath, QString());
    setEnvironment("PATH", "/usr/bin:/bin");
    AppState& state = startStore();
    CloudTriggerSection section(state.cloudTriggers());
    // There is no sidebar in this test, so the call that belongs to the first showing is made
    // directly.
    state.cloudTriggers().fetchOnFirstShow();
    // hasFetched also turns true after a fetch that failed; without that the wait would never be
    // met here.
    ASSERT_TRUE(CloudTriggerStandIn::waitUntil([&state] { return state.cloudTriggers().hasFetched(); }));
    EXPECT_TRUE(section.hasVisibleContent()) << "the tab must not swap the error for its empty state";
    EXPECT_TRUE(section.errorLabel()->isVisibleTo(&section));
    EXPECT_EQ(section.errorLabel()->text(), QStringLiteral("Claude CLI not found. Install Claude Code first."));
    EXPECT_TRUE(section.reloadButton()->isVisibleTo(&section));
    // The list is empty as well, so the status label holds its text for that while the error has a
    // label of its own.
    EXPECT_EQ(section.statusLabel()->text(), QStringLiteral("No cloud schedules"));
}

TEST_F(CloudTriggerViewsTest, TheEditorSavesItsFieldsAndShowsTheResultOrTheFailure)
{
    AppState& state = startStore();
    CloudTriggerState& triggers = state.cloudTriggers();
    triggers.fetch();
    ASSERT_TRUE(CloudTriggerStandIn::waitUntil([&triggers] { return triggers.hasFetched(); }));
    CloudTriggerEditorView editor(triggers);
    // The editor already exists when the trigger is opened, so it has to follow the change. The
    // trigger at index 1 is the disabled one.
    triggers.openInEditor(triggers.triggers().at(1));

    editor.nameField()->setText(QStringLiteral("Beta \"weekly\""));
    editor.presetButtons().at(3)->click();
    EXPECT_EQ(editor.cronField()->text(), QStringLiteral("0 9 * * 1"));
    EXPECT_EQ(editor.cronDescriptionLabel()->text(), QStringLiteral("Monday at 09:00 UTC"));
    // A range other than the weekdays has no words of its own, so its day part "2-4" goes into the
    // description unchanged.
    editor.cronField()->setText(QStringLiteral("0 9 * * 2-4"));
    EXPECT_EQ(editor.cronDescriptionLabel()->text(), QStringLiteral("2-4 at 09:00 UTC"));
    editor.promptEditor()->setPlainText(QStringLiteral("Line one\nLine \\two"));
    // The name is escaped twice, for C++ and for JSON: the answer holds \" and the decoded name
    // holds plain quotes. The answer is set before the click, since the request may go out at
    // once.
    m_standIn->answer(QStringLiteral("update"),
                      CloudTriggerStandIn::triggerJson(QStringLiteral("b"), QStringLiteral("Beta \\\"weekly\\\""), false));
    editor.saveButton()->click();
    // The click only starts the save. The button stays off until the answer is in, so a second
    // press cannot send the same edit again.
    EXPECT_FALSE(editor.saveButton()->isEnabled());
    ASSERT_TRUE(CloudTriggerStandIn::waitUntil([&editor] { return !editor.isSaving(); }));
    EXPECT_TRUE(editor.saveButton()->isEnabled());
    EXPECT_EQ(editor.errorMessage(), std::nullopt);
    // Quotes and backslashes in the fields are escaped, so "Line \two" is sent with two
    // backslashes, while the line break in the prompt goes out as a real one. The enabled flag is
    // sent too, although the editor did not change it.
    EXPECT_EQ(m_standIn->instructions().last(),
              QStringLiteral("Call RemoteTrigger with action \"update\" and trigger_id \"b\". Update:\n"
                             "- name: \"Beta \\\"weekly\\\"\"\n"
                             "- cron_expression: \"0 9 * * 2-4\"\n"
                             "- enabled: false\n"
                             "- model: \"sonnet\"\n"
                             "- prompt: \"Line one\nLine \\\\two\"\n"
                             "Output ONLY the raw JSON result from the tool."));
    EXPECT_EQ(editor.titleLabel()->text(), QStringLiteral("Beta \"weekly\"")) << "the header shows the saved trigger";
    EXPECT_EQ(editor.cronField()->text(), QStringLiteral("0 9 * * 2-4")) << "the fields keep what was sent";

    // Replaces the answer set above, so the same button now leads to the failure path.
    m_standIn->fail(QStringLiteral("update"), 1);
    editor.saveButton()->click();
    ASSERT_TRUE(CloudTriggerStandIn::waitUntil([&editor] { return !editor.isSaving(); }));
    EXPECT_EQ(editor.errorLabel()->text(), QStringLiteral("claude -p exited with code 1"));
    EXPECT_TRUE(editor.errorLabel()->isVisibleTo(&editor));

    // Revert also clears the failure message. It goes back to the trigger stored after the
    // successful save, whose cron text came with the answer and is not the "2-4" that was typed.
    editor.revertButton()->click();
    EXPECT_EQ(editor.errorMessage(), std::nullopt);
    EXPECT_EQ(editor.cronField()->text(), QStringLiteral("0 9 * * 1-5")) << "the stored trigger's values are back";

    // Running has its own flag, button state and action. Exit code 3 sets this failure apart from
    // the earlier one with code 1.
    m_standIn->fail(QStringLiteral("run"), 3);
    editor.runButton()->click();
    EXPECT_FALSE(editor.runButton()->isEnabled()) << "one run at a time";
    ASSERT_TRUE(CloudTriggerStandIn::waitUntil([&editor] { return !editor.isRunning(); }));
    EXPECT_EQ(editor.errorMessage(), QStringLiteral("claude -p exited with code 3"));
}

TEST_F(CloudTriggerViewsTest, TheEditorCopiesTheStoredValuesByTheseRules)
{
    // A missing session context gives "sonnet" and a missing environment gives "default", but an
    // environment that is present and empty stays empty. "inherit" is kept as the model although
    // the picker has no entry for it, hence index -1. The full id "claude-opus-4-6" is reduced to
    // "opus", the picker's entry 1.
    const struct {
        const char* name;
        QString ccr;
        QString model;
        QString environment;
        int pickerIndex;
    } cases[] = {
        {"no session context", QStringLiteral("{}"), QStringLiteral("sonnet"), QStringLiteral("default"), 0},
        {"inherit", QStringLiteral(R"({"session_context": {"model": "inherit"}, "environment_id": ""})"),
         QStringLiteral("inherit"), QString(), -1},
        {"legacy opus", QStringLiteral(R"({"session_context": {"model": "claude-opus-4-6"}})"), QStringLiteral("opus"),
         QStringLiteral("default"), 1},
    };
    AppState& state = startStore();
    CloudTriggerEditorView editor(state.cloudTriggers());
    for (const auto& test : cases) {
        // The case's name doubles as the trigger's id. Each case therefore counts as another
        // trigger, and the editor takes over its values instead of holding on to those of the case
        // before.
        const std::optional<CloudTrigger> trigger = CloudTrigger::fromJson(
            QJsonDocument::fromJson(QStringLiteral(R"({"id": "%1", "name": "n", "cron_expression": "0 9 * * *",
                "enabled": true, "job_config": {"ccr": %2}})").arg(QLatin1String(test.name), test.ccr).toUtf8()).object());
        ASSERT_TRUE(trigger.has_value()) << test.name;
        state.cloudTriggers().openInEditor(*trigger);
        EXPECT_EQ(editor.edit().model, test.model) << test.name;
        EXPECT_EQ(editor.edit().environmentId, test.environment) << test.name;
        EXPECT_EQ(editor.modelPicker()->currentIndex(), test.pickerIndex) << test.name;
        EXPECT_EQ(editor.nextRunText(), std::nullopt) << test.name;
        EXPECT_EQ(editor.creatorText(), std::nullopt) << test.name;
        // Nothing to put a prompt or model into: saving sends neither.
        CloudTriggerEdit edited = editor.edit();
        // None of the cases has a prompt to replace, so the typed one must not turn up in the
        // trigger that is sent.
        edited.prompt = QStringLiteral("typed");
        edited.model = QStringLiteral("haiku");
        const CloudTrigger sent = edited.appliedTo(*trigger);
        EXPECT_EQ(sent.prompt(), std::nullopt) << test.name;
        // Unlike the prompt, the environment is written even where the trigger's JSON had none:
        // the first case sends "default".
        EXPECT_EQ(sent.jobConfig.ccr.environmentId, test.environment) << test.name;
        // The chosen model goes only into a session context that is already there, so "haiku" is
        // dropped in the first case.
        EXPECT_EQ(sent.model().has_value(), trigger->model().has_value()) << test.name;
    }

    // Unsaved edits of the same trigger survive a new copy of it; another trigger replaces them.
    editor.nameField()->setText(QStringLiteral("edited"));
    // A copy with the same id stands for news about the trigger being edited: the status label
    // follows it while the typed name stays.
    CloudTrigger again = *state.panes().editingCloudTrigger();
    again.enabled = false;
    state.panes().setEditingCloudTrigger(again);
    EXPECT_EQ(editor.nameField()->text(), QStringLiteral("edited"));
    EXPECT_EQ(editor.statusLabel()->text(), QStringLiteral("Disabled"));
    // A new id alone makes it another trigger, so the typed name gives way to the stored "n".
    again.id = QStringLiteral("other");
    state.panes().setEditingCloudTrigger(again);
    EXPECT_EQ(editor.nameField()->text(), QStringLiteral("n"));
}

TEST_F(CloudTriggerViewsTest, RowBadgesFollowTheModelText)
{
    // A known family is looked for in lower case only, so "Claude-Opus-4" does not match and falls
    // back to the part before the first hyphen, "Claude", just as "gpt-5.4" gives "gpt". Without a
    // hyphen the whole text is used, as for "inherit". Where both names occur, as in
    // "opus-sonnet", Opus wins.
    const struct {
        const char* model;
        const char* badge;
    } cases[] = {
        {"claude-sonnet-4-6", "Sonnet"}, {"sonnet", "Sonnet"}, {"claude-haiku-4-5-20251001", "Haiku"},
        {"inherit", "inherit"},          {"gpt-5.4", "gpt"},   {"Claude-Opus-4", "Claude"},
        {"opus-sonnet", "Opus"},         {"", ""},
    };
    for (const auto& test : cases)
        EXPECT_EQ(CloudTriggerListModel::modelShortName(QString::fromLatin1(test.model)), QString::fromLatin1(test.badge))
            << test.model;

    // Enabled is left at its default, so the row counts as disabled, and no session context is
    // set.
    CloudTrigger bare;
    bare.name = QStringLiteral("n");
    bare.cronExpression = QStringLiteral("bogus cron");
    AppState& state = startStore();
    // The list is put in directly, so no fetch has to be waited for.
    state.cloudTriggers().setTriggers({bare});
    QWidget window;
    // The language is set on the parent before the list is made under it, and the list's
    // "Disabled" text comes out in Japanese.
    L10nEnvironment::set(&window, L10n {AppLanguage::Ja});
    CloudTriggerListView row(state.cloudTriggers(), &window);
    EXPECT_EQ(row.badgeText(0), std::nullopt) << "no session context, no badge";
    // A cron text that cannot be described is shown as it is.
    EXPECT_EQ(row.scheduleText(0), QStringLiteral("bogus cron"));
    EXPECT_EQ(row.disabledText(0), QStringLiteral("無効"));
}

TEST_F(CloudTriggerViewsTest, TheCloudFormCreatesOnlyWithNameCronAndPromptAndKeepsItsValuesOnFailure)
{
    AppState& state = startStore();
    CloudScheduleForm form(state.cloudTriggers());
    EXPECT_EQ(form.cronField()->text(), QStringLiteral("0 9 * * 1-5"));
    EXPECT_EQ(form.cronDescriptionLabel()->text(), QStringLiteral("Weekdays at 09:00 UTC"));
    EXPECT_FALSE(form.canCreate());
    // The prompt and the preset cron are filled in here, so the blank name is the one thing that
    // keeps the form from creating.
    form.nameField()->setText(QStringLiteral(" \t "));
    form.setPrompt(QStringLiteral("Summarise"));
    EXPECT_FALSE(form.canCreate()) << "a name of blanks";
    form.nameField()->setText(QStringLiteral("  Digest\t"));
    EXPECT_TRUE(form.canCreate());
    form.presetButtons().at(0)->click();
    EXPECT_EQ(form.cronDescriptionLabel()->text(), QStringLiteral("Every hour at :00"));
    // A cleared environment must travel as an empty string and not turn back into a default; the
    // instruction at the end is checked for exactly that.
    form.environmentField()->clear();
    form.modelPicker()->setCurrentIndex(1);

    const CloudTriggerCreateRequest request = form.request();
    // The request carries the trimmed name, while the field keeps its blanks, as the check after
    // the failure shows.
    EXPECT_EQ(request.name, QStringLiteral("Digest"));
    EXPECT_EQ(request.cronExpression, QStringLiteral("0 * * * *"));
    EXPECT_EQ(request.jobConfig.ccr.environmentId, QString());
    EXPECT_EQ(request.jobConfig.ccr.sessionContext->model, QStringLiteral("opus"));
    // Each call of request makes a fresh uuid for the event, so two requests from the same fields
    // are still distinct.
    EXPECT_NE(request.jobConfig.ccr.events->first().data->uuid, form.request().jobConfig.ccr.events->first().data->uuid);

    m_standIn->fail(QStringLiteral("create"), 1);
    // The form is busy as soon as this returns, before the command has answered, which is why
    // canCreate turns false although all fields are filled.
    form.createCloudSchedule();
    EXPECT_TRUE(form.isCreating());
    EXPECT_FALSE(form.canCreate()) << "no second press while one runs";
    ASSERT_TRUE(CloudTriggerStandIn::waitUntil([&form] { return !form.isCreating(); }));
    EXPECT_EQ(form.errorLabel()->text(), QStringLiteral("claude -p exited with code 1"));
    // The values survive a failure exactly as typed, so the second attempt below needs no new
    // input.
    EXPECT_EQ(form.nameField()->text(), QStringLiteral("  Digest\t"));
    EXPECT_TRUE(form.canCreate());

    m_standIn->answer(QStringLiteral("create"),
                      CloudTriggerStandIn::triggerJson(QStringLiteral("c"), QStringLiteral("Digest"), true));
    bool created = false;
    // Connected before the creation starts, so the signal cannot be missed.
    QObject::connect(&form, &CloudScheduleForm::created, [&created] { created = true; });
    form.createCloudSchedule();
    ASSERT_TRUE(CloudTriggerStandIn::waitUntil([&created] { return created; }));
    // The new trigger is added from the answer at the end of the shared list, without another
    // fetch.
    EXPECT_EQ(state.cloudTriggers().triggers().last().id, QStringLiteral("c"));
    EXPECT_TRUE(m_standIn->instructions().last().contains(QStringLiteral("- environment_id: \"\"\n- model: \"opus\"\n")));
}

TEST_F(CloudTriggerViewsTest, ASelectedRowIsPaintedTinted)
{
    CloudTrigger trigger;
    trigger.id = QStringLiteral("a");
    trigger.name = QStringLiteral("Alpha");
    trigger.cronExpression = QStringLiteral("0 9 * * 1-5");
    trigger.enabled = true;
    AppState& state = startStore();
    state.cloudTriggers().setTriggers({trigger});
    CloudTriggerListView rows(state.cloudTriggers());
    // Only the width is chosen; the height is the one the list gave itself for its single row.
    rows.resize(260, rows.height());
    const QSize row = rows.rowRect(0).size();
    // The right end of an enabled row holds nothing but its background.
    const QPoint empty(row.width() - 4, row.height() / 2);
    const QColor plain = rows.grabRow(0).toImage().pixelColor(empty);
    // Painting the row with and without the hover state has to give the same picture.
    EXPECT_EQ(paintedListRow(rows, 0, QStyle::State_MouseOver), paintedListRow(rows, 0, QStyle::State_None))
        << "a hovered row is drawn as any other";
    rows.setSelectedId(trigger.id);
    const QColor tinted = rows.grabRow(0).toImage().pixelColor(empty);
    EXPECT_NE(tinted, plain) << "the selected row is tinted";
    const QColor highlight = rows.palette().color(QPalette::Highlight);
    // Compares how far a colour channel moved, not in which direction: the tint may be at most as
    // far from the plain row as the highlight is. With plain 255, tinted 230 and highlight 50,
    // that is 25 against 205.
    const auto towardHighlight = [&](int plainPart, int tintedPart, int highlightPart) {
        return std::abs(tintedPart - plainPart) <= std::abs(highlightPart - plainPart);
    };
    EXPECT_TRUE(towardHighlight(plain.red(), tinted.red(), highlight.red())
                && towardHighlight(plain.blue(), tinted.blue(), highlight.blue()));
    // Clearing the selection has to bring back the very same pixel colour, with no trace of the
    // tint.
    rows.setSelectedId(std::nullopt);
    EXPECT_EQ(rows.grabRow(0).toImage().pixelColor(empty), plain);
}

TEST_F(CloudTriggerViewsTest, ARowsMenuRunsSwitchesEditsOrDeletesOnTheWebThatTrigger)
{
    AppState& state = startStore();
    state.cloudTriggers().fetch();
    // The rows have to be there before the section is built and asked for the second row's
    // position.
    ASSERT_TRUE(CloudTriggerStandIn::waitUntil([&state] { return state.cloudTriggers().hasFetched(); }));
    CloudTriggerSection section(state.cloudTriggers());
    CloudTriggerListView* rows = section.list();
    ASSERT_EQ(rows->rowCount(), 2);
    QStringList offered;
    // The menu runs its own loop; this runs inside it.
    QMetaObject::invokeMethod(
        &section,
        [&offered] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            // With no menu open the list of offered texts stays empty, and the comparison after
            // the event fails.
            if (!menu)
                return;
            for (QAction* action : menu->actions())
                offered << action->text();
            // Separators count as actions too: Run Now, a separator and Enable come first, so
            // index 3 is Edit.
            menu->actions().at(3)->trigger();
            // Triggering an action from code does not close the menu. Closing it ends the menu's
            // loop, without which sendEvent below would not return.
            menu->close();
        },
        Qt::QueuedConnection);
    const QPoint onBeta = rows->rowRect(1).center();
    // The event needs the point twice, in the viewport's coordinates to find the row and in screen
    // coordinates to place the menu.
    QContextMenuEvent click(QContextMenuEvent::Mouse, onBeta, rows->viewport()->mapToGlobal(onBeta));
    QApplication::sendEvent(rows->viewport(), &click);
    // The empty strings are the separators. The third entry reads "Enable" because the row's
    // trigger is disabled.
    EXPECT_EQ(offered, (QStringList {QStringLiteral("Run Now"), QString(), QStringLiteral("Enable"), QStringLiteral("Edit"),
                                     QString(), QStringLiteral("Delete on Web...")}));
    EXPECT_TRUE(rows->isRowSelected(1)) << "Edit selects the row it was opened on";
    EXPECT_EQ(section.selectedTriggerId(), QStringLiteral("b"));
    EXPECT_EQ(state.panes().editingCloudTrigger()->id, QStringLiteral("b"));
}

TEST_F(CloudTriggerViewsTest, TheSheetShowsWhichSideIsOnAndKeepsTheCreationFailureInBothForms)
{
    // Lives until the end of the test, because the appearances applied below change the whole
    // application and not just this sheet.
    const ApplicationPaletteRestorer restorer;
    AppState& state = startStore();
    NewScheduleSheet sheet(state.catalogues(), state.scope(), state.scheduleActions(), state.clock(), std::nullopt, std::nullopt);
    auto* form = new CloudScheduleForm(state.cloudTriggers());
    sheet.setCloudForm(form);
    SegmentedControl* modes = sheet.modeSwitch();
    ASSERT_EQ(modes->segments().size(), 2);
    // Reads a single pixel from a picture of the whole control, 3 pixels in from the segment's
    // left edge at half its height, where the fill shows and the centred label does not reach.
    const auto segmentFill = [modes](int index) {
        QPushButton* segment = modes->segments().at(index);
        return modes->grab().toImage().pixelColor(segment->geometry().left() + 3, segment->geometry().center().y());
    };
    for (const Appearance& appearance : kAppearanceChanges) {
        appearance.apply();
        // Lets the widgets take up the new appearance before they are clicked and grabbed.
        QCoreApplication::processEvents();
        for (int on = 0; on < 2; ++on) {
            modes->segments().at(on)->click();
            // Each segment is switched on in turn, and 1 - on is the index of the other one. The
            // two fills must differ by a contrast ratio of at least 3, whichever side is on.
            EXPECT_GE(ColorContrast::ratio(segmentFill(on), segmentFill(1 - on)), 3.0)
                << appearance.mode << " with segment " << on << " on";
        }
    }

    // The loop may leave either side chosen as far as this part is concerned, so the cloud form is
    // brought up explicitly before it is filled in.
    modes->segments().at(1)->click();
    form->nameField()->setText(QStringLiteral("Nightly"));
    form->promptEditor()->setPlainText(QStringLiteral("Summarise"));
    m_standIn->fail(QStringLiteral("create"), 1);
    form->createCloudSchedule();
    ASSERT_TRUE(CloudTriggerStandIn::waitUntil([form] { return !form->isCreating(); }));
    ASSERT_TRUE(form->cloudError().has_value());
    EXPECT_TRUE(form->errorLabel()->isVisibleTo(&sheet));
    // Switching to the local form must not hide or clear the message, so the label cannot depend
    // on the cloud form's own fields being in view.
    modes->segments().at(0)->click();
    EXPECT_TRUE(form->errorLabel()->isVisibleTo(&sheet)) << "the failure stays under the local form";
    modes->segments().at(1)->click();
    EXPECT_TRUE(form->errorLabel()->isVisibleTo(&sheet)) << "and under the cloud form again";
    EXPECT_EQ(form->errorLabel()->text(), QStringLiteral("claude -p exited with code 1"));
}
