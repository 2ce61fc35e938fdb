/*
 * Checks the application's menu commands against a running store: when they are enabled, what they
 * act on and which keys they own. A test sets up panes, tabs and processes in the store, calls the
 * command or triggers its action and reads the store again. Questions to the user go through
 * replaceable askers, so a test can answer them and record that they were asked. The last test
 * sends real key presses through a window to a shell on a pseudo terminal, to show which keys stay
 * with the terminal.
 */
#include "AgentProcess.h"
#include "AgentProcessManager.h"
#include "commands/AppCommands.h"
#include "AppStateFixture.h"
#include "PanesState.h"
#include "SessionTabsState.h"
#include "FileTabsState.h"
#include "Settings.h"
#include "alerts/RunningSessionPrompt.h"
#include "SharedSettingKeys.h"
#include "alerts/UnsavedFilePrompt.h"
#include "creation/DuplicateSheet.h"
#include "terminal/IMETerminalView.h"
#include "StoreServices.h"
#include "Catalogues.h"

#include <QAction>
#include <QApplication>
#include <QMainWindow>
#include <QMenuBar>
#include <QTest>

namespace {

// An upper limit for waiting on the shell. The waits end as soon as their condition holds, so only
// a failure takes this long.
constexpr int kWaitMs = 20000;

}  // namespace

// Fixture with one agent, one skill and the commands bound to a started store. The tests change
// the state directly and expect the commands to follow without being told.
class AppCommandsTest : public AppStateFixture {
protected:
    void SetUp() override
    {
        AppStateFixture::SetUp();
        // The files are written before the store starts, so the catalogues already hold both
        // entries and the duplicate test needs no reload.
        writeHomeFile(QStringLiteral(".claude/agents/reviewer.md"),
                      "---\nname: reviewer\ndescription: Reviews\n---\nReview the code.\n");
        writeHomeFile(QStringLiteral(".claude/skills/tidy/SKILL.md"), "---\nname: tidy\ndescription: Tidies\n---\nTidy up.\n");
        commands = std::make_unique<AppCommands>(startStore());
    }

    void TearDown() override
    {
        // The commands refer to the store and go before it. The askers are shared by the whole
        // program and hold references to a test's local variables, so they are cleared before
        // another test could call them.
        commands.reset();
        UnsavedFilePrompt::setAsker({});
        RunningSessionPrompt::setAsker({});
        AppStateFixture::TearDown();
    }

    // Sets all three values on the active pane. A selection that is left out is cleared, not kept,
    // so no case inherits one from the case before.
    void setCenter(CenterPane center, std::optional<QUuid> session = {}, std::optional<QUuid> file = {})
    {
        updatePane(*m_state, m_state->panes().activePaneId(), [&](PaneState& pane) {
            pane.centerPane = center;
            pane.selectedSessionId = session;
            pane.selectedFileId = file;
        });
    }

    std::unique_ptr<AppCommands> commands;
};

TEST_F(AppCommandsTest, CloseTabIsDisabledByTheActivePanesCentreAndSelection)
{
    const QUuid session = QUuid::createUuid();
    const QUuid file = QUuid::createUuid();
    struct Case {
        CenterPane center;
        std::optional<QUuid> session;
        std::optional<QUuid> file;
        bool disabled;
    };
    // The editors, the org chart and the settings can be closed with nothing selected. The
    // terminal needs a session and the file editor needs a file; a selection of the other kind
    // does not count, as the two disabled cases show.
    const QList<Case> cases {
        {CenterPane::AgentEditor, {}, {}, false},
        {CenterPane::SkillEditor, {}, {}, false},
        {CenterPane::ScheduleEditor, {}, {}, false},
        {CenterPane::Terminal, {}, file, true},
        {CenterPane::Terminal, session, {}, false},
        {CenterPane::OrgChart, {}, {}, false},
        {CenterPane::OrgChart, session, {}, false},
        {CenterPane::Settings, {}, {}, false},
        {CenterPane::Settings, session, {}, false},
        {CenterPane::FileEditor, session, {}, true},
        {CenterPane::FileEditor, {}, file, false},
    };
    for (const Case& c : cases) {
        setCenter(c.center, c.session, c.file);
        EXPECT_EQ(AppCommands::closeTabDisabled(*m_state), c.disabled) << static_cast<int>(c.center);
        // The static answer and the action are compared separately, since the action has to be
        // updated whenever the pane changes.
        EXPECT_EQ(commands->closeTabAction()->isEnabled(), !c.disabled) << "the item follows the store";
    }
}

TEST_F(AppCommandsTest, CloseTabActsOnWhatTheCentreShows)
{
    // Closing an editor has two effects: the tab's flag is cleared and the centre goes back to the
    // terminal. Both are checked, for the agent editor and then for the schedule editor.
    updatePane(*m_state, PaneID::Primary, [](PaneState& pane) {
        pane.agentEditorTabOpen = true;
        pane.agentEditorTabName = QStringLiteral("reviewer");
    });
    setCenter(CenterPane::AgentEditor);
    commands->closeTab();
    EXPECT_FALSE(m_state->panes().agentEditorTabOpen());
    EXPECT_EQ(m_state->panes().centerPane(), CenterPane::Terminal);

    updatePane(*m_state, PaneID::Primary, [](PaneState& pane) {
        pane.scheduleEditorTabOpen = true;
        pane.scheduleEditorTabName = QStringLiteral("nightly");
    });
    setCenter(CenterPane::ScheduleEditor);
    commands->closeTab();
    EXPECT_FALSE(m_state->panes().scheduleEditorTabOpen());
    EXPECT_EQ(m_state->panes().centerPane(), CenterPane::Terminal);

    // With the settings page or the org chart in front, that page's tab closes: neither the session
    // tab behind it nor a file tab.
    OpenFile file;
    file.url = QUrl::fromLocalFile(home() + QStringLiteral("/kept.txt"));
    m_state->fileTabs().setOpenFiles({file});
    AgentSession first = makeSessionTab(PaneID::Primary, QStringLiteral("a"));
    AgentSession second = makeSessionTab(PaneID::Primary, QStringLiteral("b"));
    m_state->sessionTabs().setActiveSessions({first, second});
    // Each round opens both pages again, as the round before closed one of them. A session and a
    // file are selected too, so a command that looked at the selection before the centre would
    // close the wrong tab and change one of the counts.
    for (const CenterPane page : {CenterPane::Settings, CenterPane::OrgChart}) {
        updatePane(*m_state, PaneID::Primary, [](PaneState& pane) {
            pane.settingsTabOpen = true;
            pane.orgChartTabOpen = true;
        });
        setCenter(page, second.id, file.id);
        commands->closeTab();
        EXPECT_EQ(m_state->sessionTabs().activeSessions().size(), 2) << static_cast<int>(page);
        EXPECT_EQ(m_state->fileTabs().openFiles().size(), 1);
        EXPECT_EQ(page == CenterPane::Settings ? m_state->panes().settingsTabOpen() : m_state->panes().orgChartTabOpen(), false);
        EXPECT_EQ(m_state->panes().centerPane(), CenterPane::Terminal);
    }
    // With the terminal in front the same selection does count: the second session closes and the
    // first stays.
    setCenter(CenterPane::Terminal, second.id);
    commands->closeTab();
    ASSERT_EQ(m_state->sessionTabs().activeSessions().size(), 1);
    EXPECT_EQ(m_state->sessionTabs().activeSessions().first().id, first.id);
}

TEST_F(AppCommandsTest, CloseTabOnASessionWhoseToolRunsAsksFirst)
{
    const AgentSession running = makeSessionTab(PaneID::Primary, QStringLiteral("busy"));
    const AgentSession ended = makeSessionTab(PaneID::Primary, QStringLiteral("done"));
    m_state->sessionTabs().setActiveSessions({running, ended});
    auto* live = new AgentProcess(running.agentId);
    // The two sessions differ only in their process, one running and one stopped with exit code 0,
    // so that status alone decides whether the question is asked.
    live->setStatus(AgentProcessStatus::running());
    m_state->services().processManager().registerProcess(running.id, live);
    auto* stopped = new AgentProcess(ended.agentId);
    stopped->setStatus(AgentProcessStatus::stopped(0));
    m_state->services().processManager().registerProcess(ended.id, stopped);
    QStringList asked;
    bool stop = false;
    // The answer is read from a variable when the question is asked, so setting it to true later
    // changes the reply without a new asker.
    RunningSessionPrompt::setAsker([&](QWidget*, const AgentSession& session) {
        asked << session.shownName();
        return stop;
    });

    setCenter(CenterPane::Terminal, ended.id);
    commands->closeTab();
    EXPECT_TRUE(asked.isEmpty()) << "a tool that has ended is closed at once";
    ASSERT_EQ(m_state->sessionTabs().activeSessions().size(), 1);

    setCenter(CenterPane::Terminal, running.id);
    commands->closeTab();
    EXPECT_EQ(asked, QStringList {"busy"});
    EXPECT_EQ(m_state->sessionTabs().activeSessions().size(), 1) << "declining keeps the tab and its tool";
    EXPECT_TRUE(m_state->services().processManager().isRunning(running.id));
    // The declined tab is still selected, so the same command can be given again, this time with
    // consent.
    stop = true;
    commands->closeTab();
    EXPECT_TRUE(m_state->sessionTabs().activeSessions().isEmpty());
}

TEST_F(AppCommandsTest, CloseTabOnAFileWithUnsavedEditsAsksFirst)
{
    OpenFile clean;
    clean.url = QUrl::fromLocalFile(home() + QStringLiteral("/clean.txt"));
    OpenFile edited;
    edited.url = QUrl::fromLocalFile(home() + QStringLiteral("/edited.txt"));
    // This flag alone marks the edits; neither file is written to disk.
    edited.hasChanges = true;
    m_state->fileTabs().setOpenFiles({clean, edited});
    const auto openIds = [this] {
        QList<QUuid> ids;
        for (const OpenFile& file : m_state->fileTabs().openFiles())
            ids << file.id;
        return ids;
    };
    QStringList asked;
    bool discard = false;
    UnsavedFilePrompt::setAsker([&](QWidget*, const OpenFile& file) {
        asked << file.url.fileName();
        return discard;
    });

    setCenter(CenterPane::FileEditor, {}, clean.id);
    commands->closeTab();
    EXPECT_TRUE(asked.isEmpty()) << "a file without edits closes at once";
    ASSERT_EQ(openIds(), QList<QUuid>{edited.id});
    EXPECT_EQ(m_state->panes().selectedFileId(), edited.id) << "the pane shows its remaining tab";

    // The centre is not set again: closing the first file has moved the selection to the edited
    // one, so the command now meets unsaved edits.
    commands->closeTab();
    EXPECT_EQ(asked, QStringList{QStringLiteral("edited.txt")});
    EXPECT_EQ(openIds(), QList<QUuid>{edited.id}) << "declining keeps the tab and its edits";
    EXPECT_TRUE(m_state->fileTabs().openFiles().first().hasChanges);
    discard = true;
    commands->closeTab();
    EXPECT_TRUE(m_state->fileTabs().openFiles().isEmpty());
    EXPECT_EQ(m_state->panes().centerPane(), CenterPane::Terminal);
}

TEST_F(AppCommandsTest, DuplicatePrefersTheSessionThenTheAgentThenTheSkill)
{
    ASSERT_EQ(m_state->catalogues().agents().size(), 1);
    ASSERT_EQ(m_state->catalogues().skills().size(), 1);
    const Agent agent = m_state->catalogues().agents().first();
    const Skill skill = m_state->catalogues().skills().first();
    // Describes the open sheet as kind and name, such as "Skill tidy", or gives an empty string
    // when there is no sheet.
    const auto sheetTarget = [this]() -> QString {
        DuplicateSheet* sheet = commands->duplicateSheet();
        return sheet ? sheet->target().kindWord() + QLatin1Char(' ') + sheet->target().name() : QString();
    };

    EXPECT_TRUE(AppCommands::duplicateDisabled(*m_state)) << "nothing selected anywhere";
    EXPECT_FALSE(commands->duplicateAction()->isEnabled());

    // The selections pile up from here on: the skill stays selected when the agent is added, and
    // both stay when the session is. Each step therefore tests the order of preference and not
    // just a single selection.
    updatePane(*m_state, PaneID::Primary, [&](PaneState& pane) { pane.selectedSkillId = skill.id; });
    EXPECT_FALSE(AppCommands::duplicateDisabled(*m_state));
    commands->duplicate();
    EXPECT_EQ(sheetTarget(), QStringLiteral("Skill tidy"));

    updatePane(*m_state, PaneID::Primary, [&](PaneState& pane) { pane.selectedAgentId = agent.id; });
    commands->duplicate();
    EXPECT_EQ(sheetTarget(), QStringLiteral("Agent reviewer")) << "an agent goes before a skill";
    // Closes the agent's sheet, so that a visible sheet at the end could only come from
    // duplicating the session.
    commands->duplicateSheet()->reject();

    AgentSession session = makeSessionTab(PaneID::Primary, agent.name);
    session.agentId = agent.id;
    m_state->sessionTabs().setActiveSessions({session});
    updatePane(*m_state, PaneID::Primary, [&](PaneState& pane) { pane.selectedSessionId = session.id; });
    commands->duplicate();
    // The copy is started through the launcher, so pending launches are finished before the tabs
    // are counted.
    finishLaunches();
    ASSERT_EQ(m_state->sessionTabs().activeSessions().size(), 2) << "a session goes before everything";
    EXPECT_EQ(m_state->sessionTabs().activeSessions().last().agentId, agent.id);
    // The rejected sheet may still exist as an object, so either no sheet or a hidden one is
    // accepted.
    EXPECT_TRUE(!commands->duplicateSheet() || !commands->duplicateSheet()->isVisible()) << "and no sheet opens";
}

TEST_F(AppCommandsTest, SplitTitleFollowsThePanesAndAppearanceItemsFollowTheSetting)
{
    EXPECT_EQ(commands->splitAction()->text(), QStringLiteral("Split Editor"));
    // The title is read after each trigger because it names the next action: "Close Split" while a
    // second pane is open, "Split Editor" otherwise.
    commands->splitAction()->trigger();
    EXPECT_TRUE(m_state->panes().secondaryPane().has_value());
    EXPECT_EQ(commands->splitAction()->text(), QStringLiteral("Close Split"));
    commands->splitAction()->trigger();
    EXPECT_FALSE(m_state->panes().secondaryPane().has_value());

    const QList<QAction*> appearance = commands->appearanceActions();
    ASSERT_EQ(appearance.size(), 4);
    EXPECT_EQ(appearance.at(2)->text(), QStringLiteral("Claude"));
    appearance.at(2)->trigger();
    EXPECT_EQ(Settings::shared().value(SharedSettingKeys::appearanceMode), QStringLiteral("claude"));
    // The setting is written directly here, not through an action, so the check marks have to
    // follow the setting itself.
    Settings::shared().setValue(SharedSettingKeys::appearanceMode, QStringLiteral("light"));
    EXPECT_TRUE(appearance.at(1)->isChecked());
    EXPECT_FALSE(appearance.at(2)->isChecked());
}

TEST_F(AppCommandsTest, ShortcutsLeavePlainControlLettersToTheTerminal)
{
    for (QAction* action : commands->allActions()) {
        for (const QKeySequence& keys : action->shortcuts()) {
            const int key = keys[0];
            // The key and its modifiers share one number, and the mask keeps the modifiers.
            // Ctrl+Shift+W leaves Control and Shift, which is not equal to Control alone and is
            // allowed; Ctrl+W would leave just Control, and that combination belongs to the shell.
            const int modifiers = key & Qt::KeyboardModifierMask;
            EXPECT_NE(modifiers, int(Qt::ControlModifier)) << action->text().toStdString();
            // A shortcut without a modifier would take an ordinary key away from typing.
            EXPECT_NE(modifiers, 0) << action->text().toStdString();
        }
    }
    EXPECT_EQ(commands->closeTabAction()->shortcut().toString(QKeySequence::PortableText), QStringLiteral("Ctrl+Shift+W"));
    EXPECT_EQ(commands->tabAction(1)->shortcut().toString(QKeySequence::PortableText), QStringLiteral("Alt+1"));
}

TEST_F(AppCommandsTest, ControlKeysTypedIntoAFocusedTerminalReachTheChildAndNoCommand)
{
    QMainWindow window;
    // Installing the actions in the window's menu bar makes their shortcuts live, so they really
    // compete with the terminal for the keys typed below.
    commands->install(window.menuBar());
    auto* terminal = new IMETerminalView(m_clock, &window);
    window.setCentralWidget(terminal);
    window.resize(800, 600);
    window.show();
    QApplication::setActiveWindow(&window);
    // Qt delivers shortcuts only in the active window. Without this wait the commands could stay
    // silent for the wrong reason.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

    PtyProcess::Launch launch;
    launch.program = QStringLiteral("/bin/sh");
    // Prints every byte it receives as hex, raw, so control characters arrive as bytes.
    launch.arguments = QStringList{QStringLiteral("-c"),
                        QStringLiteral("stty raw -echo; printf 'ready\\r\\n'; "
                                       "while :; do b=$(dd bs=1 count=1 2>/dev/null | od -An -tx1); printf '%s ' $b; done")};
    launch.environment = QStringList{QStringLiteral("PATH=/usr/bin:/bin")};
    auto* pty = new PtyProcess(m_clock, terminal);
    terminal->attach(*pty);
    ASSERT_TRUE(pty->start(launch).ok());
    auto text = [&] { return terminal->terminalText().value_or(QString()); };
    // "ready" is printed after stty has switched to raw mode. A Ctrl+C sent earlier would be
    // turned into an interrupt by the terminal driver and end the script.
    ASSERT_TRUE(QTest::qWaitFor([&] { return text().contains(QStringLiteral("ready")); }, kWaitMs));

    AgentSession first = makeSessionTab(PaneID::Primary, QStringLiteral("a"));
    AgentSession second = makeSessionTab(PaneID::Primary, QStringLiteral("b"));
    m_state->sessionTabs().setActiveSessions({first, second});
    setCenter(CenterPane::Terminal, second.id);
    // A disabled action would not fire either, so it has to be enabled for the silence checked
    // below to mean anything.
    ASSERT_TRUE(commands->closeTabAction()->isEnabled());
    int fired = 0;
    // Counts the triggers of every command, so a key that sets off some other command than closing
    // a tab is noticed too.
    for (QAction* action : commands->allActions())
        QObject::connect(action, &QAction::triggered, [&fired] { ++fired; });

    // The terminal hands its focus to an inner widget, and that widget is where typed keys arrive.
    QWidget* display = terminal->focusProxy();
    display->setFocus();
    QTest::keyClick(display, Qt::Key_C, Qt::ControlModifier);
    QTest::keyClick(display, Qt::Key_D, Qt::ControlModifier);
    QTest::keyClick(display, Qt::Key_W, Qt::ControlModifier);
    // A control letter is sent as its place in the alphabet: C is 3, D is 4 and W is 23, which is
    // 17 in hex. Seeing the three in this order proves that none was swallowed.
    ASSERT_TRUE(QTest::qWaitFor([&] { return text().contains(QStringLiteral("03 04 17")); }, kWaitMs)) << text().toStdString();
    EXPECT_EQ(fired, 0);
    EXPECT_EQ(m_state->sessionTabs().activeSessions().size(), 2) << "Ctrl+W closed no tab";

    // The same route does reach the commands when their own keys are typed.
    QTest::keyClick(display, Qt::Key_1, Qt::AltModifier);
    EXPECT_EQ(m_state->panes().selectedSessionId(), first.id);
    // Alt+1 has just selected the first tab, so that is the one this closes and the second
    // remains.
    QTest::keyClick(display, Qt::Key_W, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_EQ(m_state->sessionTabs().activeSessions().size(), 1);
    EXPECT_EQ(m_state->sessionTabs().activeSessions().first().id, second.id);
    // The shell script loops without end, so it is killed instead of being waited for.
    pty->sendSignal(SIGKILL);
}
