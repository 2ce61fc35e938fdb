#include "AppCommands.h"
#include "AppStateFixture.h"
#include "AppearanceSettings.h"
#include "Settings.h"
#include "UnsavedFilePrompt.h"
#include "terminal/IMETerminalView.h"

#include <QAction>
#include <QApplication>
#include <QMainWindow>
#include <QMenuBar>
#include <QSignalSpy>
#include <QTest>

namespace {

constexpr int kWaitMs = 20000;

}  // namespace

class AppCommandsTest : public AppStateFixture {
protected:
    void SetUp() override
    {
        AppStateFixture::SetUp();
        writeHomeFile(QStringLiteral(".claude/agents/reviewer.md"),
                      "---\nname: reviewer\ndescription: Reviews\n---\nReview the code.\n");
        writeHomeFile(QStringLiteral(".claude/skills/tidy/SKILL.md"), "---\nname: tidy\ndescription: Tidies\n---\nTidy up.\n");
        commands = std::make_unique<AppCommands>(startStore());
    }

    void TearDown() override
    {
        commands.reset();
        UnsavedFilePrompt::setAsker({});
        AppStateFixture::TearDown();
    }

    void setCenter(CenterPane center, std::optional<QUuid> session = {}, std::optional<QUuid> file = {})
    {
        m_state->updatePane(m_state->activePaneId(), [&](PaneState& pane) {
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
    const QList<Case> cases {
        {CenterPane::AgentEditor, {}, {}, false},
        {CenterPane::SkillEditor, {}, {}, false},
        {CenterPane::ScheduleEditor, {}, {}, false},
        {CenterPane::Terminal, {}, file, true},
        {CenterPane::Terminal, session, {}, false},
        {CenterPane::OrgChart, {}, {}, true},
        {CenterPane::OrgChart, session, {}, false},
        {CenterPane::Settings, {}, {}, true},
        {CenterPane::Settings, session, {}, false},
        {CenterPane::FileEditor, session, {}, true},
        {CenterPane::FileEditor, {}, file, false},
    };
    for (const Case& c : cases) {
        setCenter(c.center, c.session, c.file);
        EXPECT_EQ(AppCommands::closeTabDisabled(*m_state), c.disabled) << static_cast<int>(c.center);
        EXPECT_EQ(commands->closeTabAction()->isEnabled(), !c.disabled) << "the item follows the store";
    }
}

TEST_F(AppCommandsTest, CloseTabActsOnWhatTheCentreShows)
{
    QSignalSpy agentEditor(commands.get(), &AppCommands::closeAgentEditorRequested);
    QSignalSpy scheduleEditor(commands.get(), &AppCommands::closeScheduleEditorRequested);
    QSignalSpy fileTab(commands.get(), &AppCommands::closeFileTabRequested);
    setCenter(CenterPane::AgentEditor);
    commands->closeTab();
    EXPECT_EQ(agentEditor.count(), 1);
    setCenter(CenterPane::ScheduleEditor);
    commands->closeTab();
    EXPECT_EQ(scheduleEditor.count(), 1);

    // With the settings page in front, the pane's selected session tab closes.
    AgentSession first = makeSessionTab(PaneID::Primary, QStringLiteral("a"));
    AgentSession second = makeSessionTab(PaneID::Primary, QStringLiteral("b"));
    m_state->setActiveSessions({first, second});
    setCenter(CenterPane::Settings, second.id);
    commands->closeTab();
    ASSERT_EQ(m_state->activeSessions().size(), 1);
    EXPECT_EQ(m_state->activeSessions().first().id, first.id);
    EXPECT_EQ(fileTab.count(), 0);
}

TEST_F(AppCommandsTest, CloseTabOnAFileWithUnsavedEditsAsksFirst)
{
    OpenFile clean;
    clean.url = QUrl::fromLocalFile(home() + QStringLiteral("/clean.txt"));
    OpenFile edited;
    edited.url = QUrl::fromLocalFile(home() + QStringLiteral("/edited.txt"));
    edited.hasChanges = true;
    m_state->setOpenFiles({clean, edited});
    QSignalSpy fileTab(commands.get(), &AppCommands::closeFileTabRequested);
    QStringList asked;
    bool discard = false;
    UnsavedFilePrompt::setAsker([&](QWidget*, const OpenFile& file) {
        asked << file.url.fileName();
        return discard;
    });

    setCenter(CenterPane::FileEditor, {}, clean.id);
    commands->closeTab();
    EXPECT_TRUE(asked.isEmpty()) << "a file without edits closes at once";
    ASSERT_EQ(fileTab.count(), 1);

    setCenter(CenterPane::FileEditor, {}, edited.id);
    commands->closeTab();
    EXPECT_EQ(asked, QStringList{QStringLiteral("edited.txt")});
    EXPECT_EQ(fileTab.count(), 1) << "declining keeps the tab and its edits";
    discard = true;
    commands->closeTab();
    ASSERT_EQ(fileTab.count(), 2);
    EXPECT_EQ(fileTab.last().first().toUuid(), edited.id);
}

TEST_F(AppCommandsTest, DuplicatePrefersTheSessionThenTheAgentThenTheSkill)
{
    ASSERT_EQ(m_state->agents().size(), 1);
    ASSERT_EQ(m_state->skills().size(), 1);
    const Agent agent = m_state->agents().first();
    const Skill skill = m_state->skills().first();
    QSignalSpy sessions(commands.get(), &AppCommands::duplicateSessionRequested);
    QList<QUuid> agents;
    QList<QUuid> skills;
    QObject::connect(commands.get(), &AppCommands::duplicateAgentRequested, [&](const Agent& a) { agents << a.id; });
    QObject::connect(commands.get(), &AppCommands::duplicateSkillRequested, [&](const Skill& s) { skills << s.id; });

    EXPECT_TRUE(AppCommands::duplicateDisabled(*m_state)) << "nothing selected anywhere";
    EXPECT_FALSE(commands->duplicateAction()->isEnabled());

    m_state->updatePane(PaneID::Primary, [&](PaneState& pane) { pane.selectedSkillId = skill.id; });
    EXPECT_FALSE(AppCommands::duplicateDisabled(*m_state));
    commands->duplicate();
    EXPECT_EQ(skills, QList<QUuid>{skill.id});

    m_state->updatePane(PaneID::Primary, [&](PaneState& pane) { pane.selectedAgentId = agent.id; });
    commands->duplicate();
    EXPECT_EQ(agents, QList<QUuid>{agent.id}) << "an agent goes before a skill";
    EXPECT_EQ(skills.count(), 1);

    const QUuid session = QUuid::createUuid();
    m_state->updatePane(PaneID::Primary, [&](PaneState& pane) { pane.selectedSessionId = session; });
    commands->duplicate();
    ASSERT_EQ(sessions.count(), 1) << "a session goes before everything";
    EXPECT_EQ(sessions.first().first().toUuid(), session);
    EXPECT_EQ(agents.count(), 1);
}

TEST_F(AppCommandsTest, SplitTitleFollowsThePanesAndAppearanceItemsFollowTheSetting)
{
    EXPECT_EQ(commands->splitAction()->text(), QStringLiteral("Split Editor"));
    QSignalSpy open(commands.get(), &AppCommands::openSecondaryPaneRequested);
    commands->splitAction()->trigger();
    EXPECT_EQ(open.count(), 1);
    m_state->setSecondaryPane(PaneState(PaneID::Secondary));
    EXPECT_EQ(commands->splitAction()->text(), QStringLiteral("Close Split"));

    const QList<QAction*> appearance = commands->appearanceActions();
    ASSERT_EQ(appearance.size(), 4);
    EXPECT_EQ(appearance.at(2)->text(), QStringLiteral("Claude"));
    appearance.at(2)->trigger();
    EXPECT_EQ(Settings::shared().value(AppearanceSettings::appearanceMode), QStringLiteral("claude"));
    Settings::shared().setValue(AppearanceSettings::appearanceMode, QStringLiteral("light"));
    EXPECT_TRUE(appearance.at(1)->isChecked());
    EXPECT_FALSE(appearance.at(2)->isChecked());
}

TEST_F(AppCommandsTest, ShortcutsLeavePlainControlLettersToTheTerminal)
{
    for (QAction* action : commands->allActions()) {
        for (const QKeySequence& keys : action->shortcuts()) {
            const int key = keys[0];
            const int modifiers = key & Qt::KeyboardModifierMask;
            EXPECT_NE(modifiers, int(Qt::ControlModifier)) << action->text().toStdString();
            EXPECT_NE(modifiers, 0) << action->text().toStdString();
        }
    }
    EXPECT_EQ(commands->closeTabAction()->shortcut().toString(QKeySequence::PortableText), QStringLiteral("Ctrl+Shift+W"));
    EXPECT_EQ(commands->tabAction(1)->shortcut().toString(QKeySequence::PortableText), QStringLiteral("Alt+1"));
}

TEST_F(AppCommandsTest, ControlKeysTypedIntoAFocusedTerminalReachTheChildAndNoCommand)
{
    QMainWindow window;
    commands->install(window.menuBar());
    auto* terminal = new IMETerminalView(&window);
    window.setCentralWidget(terminal);
    window.resize(800, 600);
    window.show();
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

    PtyProcess::Launch launch;
    launch.program = QStringLiteral("/bin/sh");
    // Prints every byte it receives as hex, raw, so control characters arrive as bytes.
    launch.arguments = QStringList{QStringLiteral("-c"),
                        QStringLiteral("stty raw -echo; printf 'ready\\r\\n'; "
                                       "while :; do b=$(dd bs=1 count=1 2>/dev/null | od -An -tx1); printf '%s ' $b; done")};
    launch.environment = QStringList{QStringLiteral("PATH=/usr/bin:/bin")};
    ASSERT_TRUE(terminal->startProcess(launch));
    auto text = [&] { return terminal->terminalText().value_or(QString()); };
    ASSERT_TRUE(QTest::qWaitFor([&] { return text().contains(QStringLiteral("ready")); }, kWaitMs));

    AgentSession session = makeSessionTab(PaneID::Primary, QStringLiteral("a"));
    m_state->setActiveSessions({session});
    setCenter(CenterPane::Terminal, session.id);
    ASSERT_TRUE(commands->closeTabAction()->isEnabled());
    int fired = 0;
    for (QAction* action : commands->allActions())
        QObject::connect(action, &QAction::triggered, [&fired] { ++fired; });
    QSignalSpy tabs(commands.get(), &AppCommands::selectSessionByIndexRequested);

    QWidget* display = terminal->focusProxy();
    display->setFocus();
    QTest::keyClick(display, Qt::Key_C, Qt::ControlModifier);
    QTest::keyClick(display, Qt::Key_D, Qt::ControlModifier);
    QTest::keyClick(display, Qt::Key_W, Qt::ControlModifier);
    ASSERT_TRUE(QTest::qWaitFor([&] { return text().contains(QStringLiteral("03 04 17")); }, kWaitMs)) << text().toStdString();
    EXPECT_EQ(fired, 0);
    EXPECT_EQ(m_state->activeSessions().size(), 1) << "Ctrl+W closed no tab";

    // The same route does reach the commands when their own keys are typed.
    QTest::keyClick(display, Qt::Key_1, Qt::AltModifier);
    EXPECT_EQ(tabs.count(), 1);
    QTest::keyClick(display, Qt::Key_W, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_TRUE(m_state->activeSessions().isEmpty());
    terminal->signalProcess(SIGKILL);
}
