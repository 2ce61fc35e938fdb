/*
 * Exercises the session tabs of a store: closing, renaming, picking by index, switching tools,
 * duplicating and restarting. The first fixture puts hand-made sessions straight into the tab
 * list, so a test decides the exact tabs, their order and their panes without launching anything.
 * The second one starts the store in its set-up and gets tabs through the launcher, where
 * finishLaunches has to run before a launched agent tab is looked at. Both drive the store through
 * its action objects and then read the panes, the tab list, the history and the process manager to
 * see what moved. Changes that take time depend on posted calls or on the test clock, so a check
 * placed before runPostedCalls or a clock advance sees the state in between.
 */
#include "AgentProcessManager.h"
#include "AppStateFixture.h"
#include "PanesState.h"
#include "SessionTabsState.h"
#include "QtPrinters.h"
#include "SessionHistoryService.h"
#include "Settings.h"
#include "SharedSettingKeys.h"
#include "StoreServices.h"
#include "Navigation.h"
#include "SessionActions.h"
#include "SessionLauncher.h"
#include "WindowState.h"

#include <QPointer>
#include <QTest>

#include <csignal>

#include <gtest/gtest.h>

class AppStateTabsTest : public AppStateFixture {
protected:
    // Tabs made here all carry the same agent name, so the tests tell them apart by id.
    static AgentSession tab(PaneID pane) { return makeSessionTab(pane, QStringLiteral("writer")); }

    // The id ties the tab to the agent as it is listed now, and the file path still finds that
    // agent after its id has changed. Tests below break one or both of these links on purpose.
    static AgentSession agentTab(const Agent& agent)
    {
        AgentSession session = tab(PaneID::Primary);
        session.agentId = agent.id;
        session.agentName = agent.name;
        session.agentFilePath = agent.filePath;
        return session;
    }
};

// Each row closes one primary tab while the secondary pane has the focus, so a close that acted on
// the active pane instead of the closed tab's own pane would move s0's selection and fail.
TEST_F(AppStateTabsTest, ClosingATabMovesOnlyItsOwnPanesSelectionToThatPanesLastTab)
{
    // Tabs p0, p1, p2 in the primary pane, s0, s1 in the secondary one; the secondary pane is active.
    enum Tab { P0, P1, P2, S0, S1, Unknown, None };
    // The first five enumerators are 0 to 4 and double as indexes into the tabs list below, so
    // enum and list must keep the same order. None lies beyond the list and has to be checked
    // before it is used as an index.
    const struct {
        const char* label;
        Tab primarySelected;
        Tab closed;
        Tab primaryAfter;
        // Whose agent the primary pane then has selected; None: none.
        Tab primaryAgentAfter;
        // Makes p2 the creation tab. Closing p0 then still selects p2 as the pane's session, but
        // the pane keeps p0's agent, which is why that row expects P2 and P0.
        bool lastIsCreation;
    } cases[] = {
        {"selected tab of the inactive pane", P0, P0, P2, P2, false},
        {"the pane's last tab, selected", P2, P2, P1, P1, false},
        {"a tab that is not selected", P1, P0, P1, P1, false},
        {"nothing selected: the pane's last tab", None, P0, P2, P2, false},
        {"the last tab is the creation tab", P0, P0, P2, P0, true},
    };
    for (const auto& c : cases) {
        // A new store for each row, so that a selection left by one row cannot decide the next.
        AppState state(m_clock);
        state.navigation().openSecondaryPane();
        QList<AgentSession> tabs {tab(PaneID::Primary), tab(PaneID::Primary), tab(PaneID::Primary),
                                  tab(PaneID::Secondary), tab(PaneID::Secondary)};
        tabs[P2].isCreationSession = c.lastIsCreation;
        state.sessionTabs().setActiveSessions(tabs);
        if (c.primarySelected != None) {
            // Edits the primary pane by its id, without giving it the focus. The agent is set
            // along with the session because the row of the creation tab expects this very agent
            // to survive the close.
            updatePane(state, PaneID::Primary, [&](PaneState& pane) {
                pane.selectedSessionId = tabs[c.primarySelected].id;
                pane.selectedAgentId = tabs[c.primarySelected].agentId;
            });
        }
        // This setter works on the active pane, which is the secondary one since
        // openSecondaryPane, so s0 becomes selected there.
        state.panes().setSelectedSessionId(tabs[S0].id);

        state.sessionActions().closeTab(tabs[c.closed].id);
        // Runs the work queued by the close before anything is checked, so a selection moved late
        // would be seen too.
        runPostedCalls();
        EXPECT_EQ(state.panes().primaryPane().selectedSessionId, tabs[c.primaryAfter].id) << c.label;
        EXPECT_EQ(state.panes().primaryPane().selectedAgentId, tabs[c.primaryAgentAfter].agentId) << c.label;
        EXPECT_EQ(state.panes().secondaryPane()->selectedSessionId, tabs[S0].id) << c.label;
        EXPECT_EQ(state.panes().activePaneId(), PaneID::Secondary) << c.label;
        // Five tabs less the closed one.
        EXPECT_EQ(state.sessionTabs().activeSessions().size(), 4) << c.label;
    }
}

// An id that belongs to no tab gives no pane of its own to advance, so the active pane is used.
// The second half empties both panes and checks that no stale session or agent id stays behind.
TEST_F(AppStateTabsTest, ClosingAnUnknownIdAdvancesTheActivePaneAndClosingEveryTabLeavesNothingSelected)
{
    AppState state(m_clock);
    state.navigation().openSecondaryPane();
    const AgentSession left = tab(PaneID::Primary);
    const AgentSession right = tab(PaneID::Secondary);
    state.sessionTabs().setActiveSessions({left, right});
    updatePane(state, PaneID::Primary, [&](PaneState& pane) { pane.selectedSessionId = left.id; });

    // The active pane had nothing selected: the unknown id's advance selects its last tab.
    state.sessionActions().closeTab(QUuid::createUuid());
    EXPECT_EQ(state.panes().secondaryPane()->selectedSessionId, right.id);
    EXPECT_EQ(state.panes().secondaryPane()->selectedAgentId, right.agentId);
    EXPECT_EQ(state.panes().primaryPane().selectedSessionId, left.id);

    // Each close takes the last tab of its pane, so there is no tab to advance to and both
    // selections are cleared.
    state.sessionActions().closeTab(right.id);
    state.sessionActions().closeTab(left.id);
    // Losing its last tab does not close the secondary pane, so it can still be dereferenced here.
    for (const PaneState& pane : {state.panes().primaryPane(), *state.panes().secondaryPane()}) {
        EXPECT_FALSE(pane.selectedSessionId.has_value());
        EXPECT_FALSE(pane.selectedAgentId.has_value());
        EXPECT_EQ(pane.centerPane, CenterPane::Terminal);
    }
    EXPECT_TRUE(state.sessionTabs().activeSessions().isEmpty());
}

// The spaces around the name belong to the expected value: trimming it would fail the test. An
// empty string is not stored as a name but takes the custom name away, leaving the optional
// without a value.
TEST_F(AppStateTabsTest, RenamingStoresTheNameAsGivenAndAnEmptyNameRemovesIt)
{
    AppState state(m_clock);
    const AgentSession session = tab(PaneID::Primary);
    state.sessionTabs().setActiveSessions({session});
    state.sessionActions().renameSession(session.id, QStringLiteral("  docs pass "));
    EXPECT_EQ(state.sessionTabs().activeSessions().first().customName, QStringLiteral("  docs pass "));
    EXPECT_EQ(state.sessionTabs().activeSessions().first().shownName(), QStringLiteral("  docs pass "));
    state.sessionActions().renameSession(session.id, QString());
    EXPECT_FALSE(state.sessionTabs().activeSessions().first().customName.has_value());
    // Renaming an id that no tab has must not add a tab for it.
    state.sessionActions().renameSession(QUuid::createUuid(), QStringLiteral("nobody"));
    EXPECT_EQ(state.sessionTabs().activeSessions().size(), 1);
}

// The index is a position in the whole tab list, not within a pane. The secondary tab is put first
// in the list, so index 0 must move the focus to the secondary pane; counting pane by pane from
// the primary one would pick the other tab.
TEST_F(AppStateTabsTest, SelectingByIndexCountsTheTabsOfBothPanesInListOrder)
{
    AppState state(m_clock);
    state.navigation().openSecondaryPane();
    const AgentSession first = tab(PaneID::Secondary);
    const AgentSession second = tab(PaneID::Primary);
    state.sessionTabs().setActiveSessions({first, second});
    // The focus starts on the primary pane, so that selecting index 0 has to move it.
    state.panes().setActivePaneId(PaneID::Primary);

    state.navigation().selectSessionByIndex(0);
    EXPECT_EQ(state.panes().activePaneId(), PaneID::Secondary);
    EXPECT_EQ(state.panes().secondaryPane()->selectedSessionId, first.id);

    // With two tabs the valid indexes are 0 and 1; -1 and 2 are the nearest values outside. Both
    // are ignored: the focus stays where index 0 put it and the primary pane still has nothing
    // selected.
    for (const int outOfRange : {-1, 2})
        state.navigation().selectSessionByIndex(outOfRange);
    EXPECT_EQ(state.panes().activePaneId(), PaneID::Secondary);
    EXPECT_FALSE(state.panes().primaryPane().selectedSessionId.has_value());

    state.navigation().selectSessionByIndex(1);
    EXPECT_EQ(state.panes().activePaneId(), PaneID::Primary);
    EXPECT_EQ(state.panes().primaryPane().selectedSessionId, second.id);
}

// The tabs below are variations of one writer tab that may switch, most of them changed in a
// single property, so a wrong answer points at the rule that failed.
TEST_F(AppStateTabsTest, OnlyAnAgentToolTerminalTabOfAnAgentWithoutItsOwnCommandMaySwitchTools)
{
    // Both definitions are written before the store is built, since it reads the agents when it
    // starts. The rawCommand entry is what sets the runner apart: it runs that command instead of
    // an agent tool.
    writeHomeFile(QStringLiteral(".claude/agents/writer.md"), "---\nname: writer\ndescription: Writes\n---\nWrite.\n");
    writeHomeFile(QStringLiteral(".claude/agents/runner.md"),
                  "---\nname: runner\ndescription: Runs\nrawCommand: make test\n---\nRun.\n");
    AppState state(m_clock);
    const Agent writer = listedAgent(state, QStringLiteral("writer"));
    const Agent runner = listedAgent(state, QStringLiteral("runner"));
    ASSERT_TRUE(runner.rawCommand.has_value());

    const AgentSession plain = agentTab(writer);
    AgentSession unlinked = tab(PaneID::Primary);
    // A session whose agent id is its own id belongs to no agent. Plain duplicates further down
    // come out in the same form.
    unlinked.agentId = unlinked.id;
    AgentSession shell = agentTab(writer);
    shell.shellType = ShellType::Bash;
    AgentSession creation = agentTab(writer);
    creation.isCreationSession = true;
    AgentSession chat = agentTab(writer);
    chat.displayMode = SessionDisplayMode::Chat;
    const AgentSession ownCommand = agentTab(runner);
    AgentSession gone = agentTab(writer);
    // Here both links are broken: a new id and a path that no listed agent has, so neither lookup
    // finds the writer. The reloaded tab below has a new id as well but keeps its path, and that
    // is enough.
    gone.agentId = QUuid::createUuid();
    gone.agentFilePath = home() + QStringLiteral("/.claude/agents/deleted.md");
    // Still the writer's tab after a reload gave the agent a new id.
    AgentSession reloaded = agentTab(writer);
    reloaded.agentId = QUuid::createUuid();
    state.sessionTabs().setActiveSessions({plain, unlinked, shell, creation, chat, ownCommand, gone, reloaded});

    // The answer is the agent as listed now, so for the reloaded tab it carries the writer's
    // present id and not the outdated one stored in the tab.
    EXPECT_EQ(state.launcher().providerSwitchableAgent(plain.id)->id, writer.id);
    EXPECT_EQ(state.launcher().providerSwitchableAgent(reloaded.id)->id, writer.id);
    for (const AgentSession& excluded : {unlinked, shell, creation, chat, ownCommand, gone})
        EXPECT_FALSE(state.launcher().providerSwitchableAgent(excluded.id).has_value()) << excluded.id.toString().toStdString();
    EXPECT_FALSE(state.launcher().providerSwitchableAgent(QUuid::createUuid()).has_value());

    // Context can go to every other tab but the creation tab, shell tabs included.
    QList<QUuid> others;
    for (const AgentSession& session : state.sessionTabs().otherActiveSessions(plain.id))
        others.append(session.id);
    // The order is that of the tab list. The tab asked about is left out as well as the creation
    // tab, so eight tabs give six.
    EXPECT_EQ(others, (QList<QUuid> {unlinked.id, shell.id, chat.id, ownCommand.id, gone.id, reloaded.id}));
}

// Closing a tab signals its child and drops the tab immediately, but the process record goes at
// different times. A shell's record is removed during the close; an agent's is kept as stopped
// until closedSessionRemovalDelay has passed on the test clock.
TEST_F(AppStateTabsTest, ClosingStopsTheChildAShellForgetsItsRecordAtOnceAndAnAgentTabAMomentLater)
{
    AppState state(m_clock);
    AgentProcessManager& manager = state.services().processManager();
    // Gives a session what a running one has: a process record registered with the manager and a
    // terminal attached to a fake child. Record and child share the pid 4242, so they describe the
    // same process. The terminal comes back as a QPointer, which turns null if the terminal is
    // deleted, so a test can find that out before it reads from it.
    const auto live = [this, &manager](const QUuid& sessionId) {
        auto* record = new AgentProcess(QUuid::createUuid());
        record->setPid(4242);
        manager.registerProcess(sessionId, record);
        auto* terminal = new FakeSessionTerminal;
        auto child = std::make_unique<FakePtyProcess>(m_clock);
        child->pid = 4242;
        // Attach while the unique_ptr still holds the child: the call below moves it away, and
        // dereferencing it after that would be an error.
        terminal->attach(*child);
        manager.setTerminalView(sessionId, terminal, std::move(child));
        return QPointer<FakeSessionTerminal>(terminal);
    };
    AgentSession shell = tab(PaneID::Primary);
    shell.shellType = ShellType::Bash;
    const AgentSession agent = tab(PaneID::Primary);
    state.sessionTabs().setActiveSessions({shell, agent});
    // Just the agent tab is entered in the history, so the first record checked further down must
    // be this one.
    state.sessionHistoryService().recordSessionStart(agent);
    const QPointer<FakeSessionTerminal> shellTerminal = live(shell.id);
    const QPointer<FakeSessionTerminal> agentTerminal = live(agent.id);

    state.sessionActions().closeTab(shell.id);
    // The terminal has to outlive the close, because the signals sent to the child are read
    // through it.
    ASSERT_TRUE(shellTerminal);
    // Comparing the whole list shows that exactly one signal was sent, not merely that SIGTERM was
    // among them.
    EXPECT_EQ(shellTerminal->child()->sentSignals, std::vector<int> {SIGTERM});
    EXPECT_EQ(manager.process(shell.id), nullptr);

    state.sessionActions().closeTab(agent.id);
    ASSERT_TRUE(agentTerminal);
    EXPECT_EQ(agentTerminal->child()->sentSignals, std::vector<int> {SIGTERM});
    EXPECT_TRUE(agentTerminal->detached);
    EXPECT_TRUE(state.sessionTabs().activeSessions().isEmpty());
    EXPECT_TRUE(state.sessionHistoryService().records().first().endedAt.has_value());
    ASSERT_NE(manager.process(agent.id), nullptr) << "kept so that the child's exit is still reported";
    // In the time between close and removal the manager still answers for the session, with a
    // stopped status.
    EXPECT_TRUE(manager.status(agent.id).isStopped());
    m_clock.advance(AgentProcessManager::closedSessionRemovalDelay);
    EXPECT_EQ(manager.process(agent.id), nullptr);
}

// The creation, its tab and its process record are tied together by one shared id. Closing the tab
// by that id has to end all three and clear the selection, or the store would go on believing that
// a creation is running.
TEST_F(AppStateTabsTest, ClosingTheCreationTabEndsTheCreationAndItsProcess)
{
    AppState state(m_clock);
    CreationSession creation;
    AgentSession creationTab = tab(PaneID::Primary);
    creationTab.id = creation.id;
    creationTab.isCreationSession = true;
    state.sessionTabs().setCreationSession(creation);
    state.sessionTabs().setActiveSessions({creationTab});
    state.panes().setSelectedSessionId(creationTab.id);
    // Unlike the record of the ordinary agent tab above, this one must be missing right after the
    // close, without any advance of the clock.
    state.services().processManager().registerProcess(creation.id, new AgentProcess(QUuid::createUuid()));

    state.sessionActions().closeTab(creation.id);
    EXPECT_FALSE(state.sessionTabs().creationSession().has_value());
    EXPECT_TRUE(state.sessionTabs().activeSessions().isEmpty());
    EXPECT_FALSE(state.panes().selectedSessionId().has_value());
    EXPECT_EQ(state.services().processManager().process(creation.id), nullptr);
}

// Tabs started through the store with the stand-in tools, in terminals that run nothing.
class AppStateTabLaunchTest : public AppStateTabsTest {
protected:
    // The order matters: the base set-up comes first, then the agent file is written, and the
    // store starts last so that it finds the writer among its agents.
    void SetUp() override
    {
        AppStateTabsTest::SetUp();
        writerFile = writeHomeFile(QStringLiteral(".claude/agents/writer.md"),
                                   "---\nname: writer\ndescription: Writes\nmemory: false\n---\nWrite.\n");
        startStore();
    }

    QString writerFile;
};

// Walks through the ways a duplicate finds what to start: by agent id, by agent file when the id
// is outdated, and as a plain session when neither leads to an agent. The tab list grows
// throughout the test, and a new duplicate is expected at its end, hence the many calls of last().
TEST_F(AppStateTabLaunchTest, ADuplicateStartsTheTabsAgentOrElseAPlainSessionOfTheSameNameAndFolder)
{
    AppState& state = *m_state;
    const Agent writer = listedAgent(state, QStringLiteral("writer"));
    state.launcher().startAgent(writer);
    finishLaunches(state);
    ASSERT_EQ(state.sessionTabs().activeSessions().size(), 1);
    const AgentSession first = state.sessionTabs().activeSessions().first();

    // A tool named in the call wins over the one the tab runs on; the agent stays the same.
    state.launcher().duplicateSession(first.id, CLIProviderType::Codex);
    finishLaunches(state);
    ASSERT_EQ(state.sessionTabs().activeSessions().size(), 2);
    const AgentSession onCodex = state.sessionTabs().activeSessions().last();
    EXPECT_EQ(onCodex.agentId, writer.id);
    EXPECT_EQ(onCodex.cliProviderType, CLIProviderType::Codex);
    EXPECT_EQ(state.panes().selectedSessionId(), onCodex.id);

    // Without a tool asked for, the tab's own; an agent id from before a reload is found by the file.
    AgentSession stale = onCodex;
    // The copy needs an id of its own, or two tabs in the list would answer to the same id. Its
    // agent id is random, which leaves the file path as the one link to the writer.
    stale.id = QUuid::createUuid();
    stale.agentId = QUuid::createUuid();
    // The setter replaces the whole list, so the present tabs are copied and the new one is
    // appended. Two tabs and the stale one make three, and the duplicate makes the four expected
    // below.
    state.sessionTabs().setActiveSessions(QList<AgentSession>(state.sessionTabs().activeSessions()) << stale);
    state.launcher().duplicateSession(stale.id);
    finishLaunches(state);
    ASSERT_EQ(state.sessionTabs().activeSessions().size(), 4);
    EXPECT_EQ(state.sessionTabs().activeSessions().last().agentId, writer.id);
    EXPECT_EQ(state.sessionTabs().activeSessions().last().cliProviderType, CLIProviderType::Codex);

    // A tab whose agent file is gone, and a shell tab, give plain agent-tool sessions.
    const QString folder = makeHomeFolder(QStringLiteral("work/site"));
    // Copied from the stale tab, so it still runs on Codex and is still called writer. With a path
    // that matches no agent as well as the random id, there is no agent left to start.
    AgentSession orphan = stale;
    orphan.id = QUuid::createUuid();
    orphan.agentFilePath = home() + QStringLiteral("/.claude/agents/deleted.md");
    orphan.customName = QStringLiteral("my name");
    orphan.workingDirectory = folder;
    AgentSession shell = tab(PaneID::Primary);
    shell.agentId = shell.id;
    shell.agentName = QStringLiteral("bash");
    shell.shellType = ShellType::Bash;
    state.sessionTabs().setActiveSessions(QList<AgentSession>(state.sessionTabs().activeSessions()) << orphan << shell);
    // Selects the writer beforehand, to show later that a plain duplicate takes over the selected
    // session but leaves the selected agent alone.
    state.panes().setSelectedAgentId(writer.id);

    state.launcher().duplicateSession(orphan.id);
    finishLaunches(state);
    const AgentSession plain = state.sessionTabs().activeSessions().last();
    // A plain session is its own agent: both ids are equal and it has no agent file.
    EXPECT_EQ(plain.agentId, plain.id);
    // The agent name is carried over and the custom name "my name" is not, so the duplicate shows
    // up as writer.
    EXPECT_EQ(plain.agentName, QStringLiteral("writer"));
    EXPECT_FALSE(plain.customName.has_value());
    EXPECT_FALSE(plain.agentFilePath.has_value());
    EXPECT_EQ(plain.workingDirectory, folder);
    EXPECT_EQ(plain.cliProviderType, CLIProviderType::Codex);
    EXPECT_EQ(state.panes().selectedSessionId(), plain.id);
    EXPECT_EQ(state.panes().selectedAgentId(), writer.id) << "the selected agent stays";
    // The history lists the newest session first.
    EXPECT_EQ(historyIds().first(), plain.id);

    state.launcher().duplicateSession(shell.id);
    finishLaunches(state);
    const AgentSession fromShell = state.sessionTabs().activeSessions().last();
    EXPECT_EQ(fromShell.agentName, QStringLiteral("bash"));
    // A duplicated shell tab is not a shell again: the shell type is dropped and the session runs
    // on Claude, as the tab was given no other tool. The process record must name the same tool as
    // the tab.
    EXPECT_FALSE(fromShell.shellType.has_value());
    EXPECT_EQ(fromShell.cliProviderType, CLIProviderType::Claude);
    EXPECT_EQ(state.services().processManager().process(fromShell.id)->cliProviderType(), CLIProviderType::Claude);

    // The count is taken just before the call with an unknown id, which must add no tab.
    const int tabs = state.sessionTabs().activeSessions().size();
    state.launcher().duplicateSession(QUuid::createUuid());
    finishLaunches(state);
    EXPECT_EQ(state.sessionTabs().activeSessions().size(), tabs);
}

// A duplicate over the limit must leave no trace but the message: no tab and no history entry for
// a session that did not start.
TEST_F(AppStateTabLaunchTest, ARefusedPlainDuplicateOnlySetsTheErrorMessage)
{
    AppState& state = *m_state;
    state.launcher().startShellSession(ShellType::Bash, std::nullopt, std::nullopt, std::nullopt);
    // The shell tab is in the list as soon as the call returns, so it is read here without
    // finishLaunches.
    const AgentSession shell = state.sessionTabs().activeSessions().first();
    state.launcher().startAgent(listedAgent(state, QStringLiteral("writer")));
    finishLaunches(state);
    // Lowered after both tabs are up, so that the limit of one meets the duplicate and not the
    // sessions the test needs first.
    Settings::shared().setValue(SharedSettingKeys::maxConcurrentAgents, 1);
    const QList<QUuid> history = historyIds();

    state.launcher().duplicateSession(shell.id);
    finishLaunches(state);
    EXPECT_EQ(state.window().errorMessage(),
              QStringLiteral("Maximum number of concurrent agents reached. Stop an existing session or increase "
                             "the limit in Settings."));
    EXPECT_EQ(state.sessionTabs().activeSessions().size(), 2);
    EXPECT_EQ(historyIds(), history);
}

// The writer runs twice on Codex before the restart. Coming back once and on Claude shows that the
// restart closes every tab of the agent and takes the agent's default tool instead of that of the
// closed tabs.
TEST_F(AppStateTabLaunchTest, RestartingClosesEveryTabOfTheAgentAndStartsItAgainOnItsDefaultTool)
{
    AppState& state = *m_state;
    const Agent writer = listedAgent(state, QStringLiteral("writer"));
    state.launcher().startAgent(writer, CLIProviderType::Codex);
    finishLaunches(state);
    state.launcher().startAgent(writer, CLIProviderType::Codex);
    finishLaunches(state);
    state.launcher().startShellSession(ShellType::Bash, std::nullopt, std::nullopt, std::nullopt);
    // A copy of the list, since the ids of the closed tabs are needed at the end to show that the
    // restarted tab is a new session.
    const QList<AgentSession> before = state.sessionTabs().activeSessions();
    ASSERT_EQ(before.size(), 3);

    // The restart has two stages: the tabs close within this call, and the new start waits on the
    // clock. In between just the shell tab is left, as it does not belong to the agent.
    state.launcher().restartAgent(writer);
    ASSERT_EQ(state.sessionTabs().activeSessions().size(), 1) << "the agent has no tab until the restart";
    EXPECT_TRUE(state.sessionTabs().activeSessions().first().shellType.has_value());
    // Well past the moment the store waits for the stopped children.
    m_clock.advance(1000);
    finishLaunches(state);
    ASSERT_EQ(state.sessionTabs().activeSessions().size(), 2);
    const AgentSession restarted = state.sessionTabs().activeSessions().last();
    EXPECT_EQ(restarted.agentId, writer.id);
    EXPECT_EQ(restarted.cliProviderType, CLIProviderType::Claude);
    EXPECT_NE(restarted.id, before.at(0).id);
    EXPECT_NE(restarted.id, before.at(1).id);
}
