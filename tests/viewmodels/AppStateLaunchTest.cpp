/*
 * Launches agents, raw commands, standalone sessions and shells through the store's launcher, then
 * closes them, checking that tabs, pane selection, process records, child terminals and history
 * agree. A successful launch shows up in several places under one id: the tab's id also finds its
 * process record, its fake terminal and, except for shells, its history entry. Agent launches
 * complete later and need finishLaunches before their results are read, while standalone, shell
 * and manual sessions are checked straight after the call. Refusals are provoked by lowering the
 * shared limit on concurrent agents.
 */
#include "AgentProcessManager.h"
#include "AppStateFixture.h"
#include "PanesState.h"
#include "SessionTabsState.h"
#include "JsonDate.h"
#include "LaunchReceipt.h"
#include "SessionHistoryService.h"
#include "Settings.h"
#include "SharedSettingKeys.h"
#include "StoreServices.h"
#include "SessionActions.h"
#include "SessionLauncher.h"
#include "WindowState.h"
#include "WorkspaceScope.h"

#include <gtest/gtest.h>

#include <csignal>

// Sessions started through the store, with the stand-in tools and terminals that run nothing.
class AppStateLaunchTest : public AppStateFixture {
protected:
    // The base set-up runs first because the project folder is made inside the home it provides,
    // and the store is started last, when that folder already exists.
    void SetUp() override
    {
        AppStateFixture::SetUp();
        m_project = makeHomeFolder(QStringLiteral("shop"));
        startStore();
    }

    // Codex is the default provider so that a test passing Claude can tell the caller's choice
    // from the agent's own.
    Agent reviewer() const
    {
        Agent agent;
        agent.name = QStringLiteral("reviewer");
        agent.currentDirectory = m_project;
        agent.memoryEnabled = false;
        agent.defaultProvider = CLIProviderType::Codex;
        return agent;
    }

    // Path of the "shop" folder made in SetUp; launches use it as their working directory.
    QString m_project;
};

TEST_F(AppStateLaunchTest, AnAgentStartsInANewTabAtTheEndOfTheActivePane)
{
    AppState& state = *m_state;
    AgentSession existing;
    existing.id = QUuid::createUuid();
    existing.agentId = existing.id;
    // This tab is put straight into the state without a process, so the process and history checks
    // below concern the launched agent alone.
    state.sessionTabs().setActiveSessions({existing});
    state.panes().setSelectedSessionId(existing.id);
    state.panes().setSecondaryPane(PaneState(PaneID::Secondary));
    state.panes().setActivePaneId(PaneID::Secondary);
    // Starting from the settings view makes the later check for the terminal view meaningful: the
    // launch has to switch it.
    state.panes().setCenterPane(CenterPane::Settings);

    const Agent agent = reviewer();
    state.launcher().startAgent(agent);
    // Until the launch has finished there is no second tab, so the size check below must come
    // after this.
    finishLaunches(state);
    ASSERT_EQ(state.sessionTabs().activeSessions().size(), 2) << state.window().errorMessage().value_or(QString()).toStdString();
    const AgentSession& tab = state.sessionTabs().activeSessions().last();
    EXPECT_EQ(tab.agentId, agent.id);
    EXPECT_EQ(tab.agentName, QStringLiteral("reviewer"));
    EXPECT_EQ(tab.workingDirectory, m_project);
    EXPECT_EQ(tab.cliProviderType, CLIProviderType::Codex);
    EXPECT_EQ(tab.paneId, PaneID::Secondary);
    EXPECT_FALSE(tab.shellType || tab.customName || tab.agentFilePath);

    const PaneState active = *state.panes().secondaryPane();
    EXPECT_EQ(active.selectedSessionId, tab.id);
    EXPECT_EQ(active.selectedAgentId, agent.id);
    EXPECT_EQ(active.centerPane, CenterPane::Terminal);
    // The new tab takes the selection of the active secondary pane; the primary pane keeps the tab
    // it had.
    EXPECT_EQ(state.panes().primaryPane().selectedSessionId, existing.id);

    AgentProcess* record = state.services().processManager().process(tab.id);
    ASSERT_TRUE(record);
    EXPECT_EQ(record->status(), AgentProcessStatus::running());
    EXPECT_EQ(record->cliProviderType(), CLIProviderType::Codex);
    ASSERT_TRUE(terminalOf(tab.id));
    EXPECT_TRUE(childOf(tab.id)->launches.front().arguments.last().contains(QStringLiteral("/codex")));
    // The existing tab is absent from the history because it was never launched.
    EXPECT_EQ(historyIds(), QList<QUuid>{tab.id});
    EXPECT_EQ(state.sessionHistoryService().records().first().agentName, QStringLiteral("reviewer"));

    // A provider given by the caller wins over the agent's default.
    state.launcher().startAgent(agent, CLIProviderType::Claude);
    finishLaunches(state);
    EXPECT_EQ(state.sessionTabs().activeSessions().last().cliProviderType, CLIProviderType::Claude);
    EXPECT_FALSE(state.window().errorMessage());
}

TEST_F(AppStateLaunchTest, ARefusedLaunchOnlySetsTheErrorMessage)
{
    AppState& state = *m_state;
    // With a limit of 1, the first agent takes the whole allowance and the second one has to be
    // refused.
    Settings::shared().setValue(SharedSettingKeys::maxConcurrentAgents, 1);
    state.launcher().startAgent(reviewer());
    finishLaunches(state);
    ASSERT_EQ(state.sessionTabs().activeSessions().size(), 1);
    // A copy taken before the refused launch, so the selection can be compared with what it was
    // and not merely with the current state.
    const PaneState before = state.panes().primaryPane();

    Agent other = reviewer();
    // A fresh id makes this a different agent from the running one, so the refusal is about the
    // number of agents.
    other.id = QUuid::createUuid();
    state.launcher().startAgent(other);
    finishLaunches(state);
    EXPECT_EQ(state.window().errorMessage(), QStringLiteral("Maximum number of concurrent agents reached. Stop an existing "
                                                   "session or increase the limit in Settings."));
    EXPECT_EQ(state.sessionTabs().activeSessions().size(), 1);
    EXPECT_EQ(historyIds().size(), 1);
    EXPECT_EQ(state.panes().primaryPane().selectedSessionId, before.selectedSessionId);
    EXPECT_EQ(state.panes().primaryPane().selectedAgentId, before.selectedAgentId);
    // A refused launch leaves no process record behind, just as it leaves no tab and no history
    // entry.
    EXPECT_EQ(state.services().processManager().processes().size(), 1);

    // The launcher reports a refusal as text for the window; here the result itself is inspected,
    // which carries the kind of error.
    const auto launched = launchNow(state, other, CLIProviderType::Claude);
    ASSERT_TRUE(!launched.ok());
    EXPECT_EQ(launched.reason().kind, ProcessManagerError::Kind::ConcurrencyLimitReached);
}

TEST_F(AppStateLaunchTest, AnAgentWithARawCommandRunsItAsAManualSession)
{
    AppState& state = *m_state;
    Agent scripted = reviewer();
    // The pipe shows that the command has to reach the shell as one line and not be split into
    // separate arguments.
    scripted.rawCommand = QStringLiteral("make watch | tee log");
    state.launcher().startAgent(scripted, CLIProviderType::Claude);
    finishLaunches(state);
    ASSERT_EQ(state.sessionTabs().activeSessions().size(), 1);
    const AgentSession manual = state.sessionTabs().activeSessions().first();
    // A manual session is marked by a tab whose agent id equals its own id. The agent's name,
    // folder and the provider given by the caller are still carried over.
    EXPECT_EQ(manual.agentId, manual.id);
    EXPECT_EQ(manual.agentName, QStringLiteral("reviewer"));
    EXPECT_EQ(manual.workingDirectory, m_project);
    EXPECT_EQ(manual.cliProviderType, CLIProviderType::Claude);
    EXPECT_EQ(childOf(manual.id)->launches.front().arguments.last(),
              LaunchReceipt::commandLine(QStringLiteral("make watch | tee log")));
    EXPECT_EQ(state.panes().selectedSessionId(), manual.id);
    // The tab does not refer to the agent, yet the pane still selects the agent it was started
    // from.
    EXPECT_EQ(state.panes().selectedAgentId(), scripted.id);
    EXPECT_EQ(historyIds(), QList<QUuid>{manual.id});

    // An empty command line is no command line: the agent's tool runs.
    scripted.rawCommand = QString();
    state.launcher().startAgent(scripted);
    finishLaunches(state);
    // The tab carries the agent's id again, which tells an ordinary agent launch from the manual
    // one above.
    EXPECT_EQ(state.sessionTabs().activeSessions().last().agentId, scripted.id);
}

TEST_F(AppStateLaunchTest, AStandaloneSessionOpensANamedTabOfNoAgentAndARefusedOneOnlySetsTheErrorMessage)
{
    AppState& state = *m_state;
    StandaloneSessionPlan plan;
    plan.name = QStringLiteral("Scratch");
    plan.workingDirectory = m_project;
    plan.provider = CLIProviderType::Codex;
    // No finishLaunches follows, so the tab, the child and the selection must all be in place when
    // this call returns.
    state.launcher().startStandaloneSession(plan);
    ASSERT_EQ(state.sessionTabs().activeSessions().size(), 1) << state.window().errorMessage().value_or(QString()).toStdString();
    const AgentSession tab = state.sessionTabs().activeSessions().first();
    // Using the tab's own id as agent id is how a session of no agent is expressed, as with raw
    // commands.
    EXPECT_EQ(tab.agentId, tab.id);
    EXPECT_EQ(tab.agentName, QStringLiteral("Scratch"));
    EXPECT_EQ(tab.workingDirectory, m_project);
    EXPECT_EQ(tab.cliProviderType, CLIProviderType::Codex);
    EXPECT_EQ(tab.displayMode, SessionDisplayMode::Terminal);
    EXPECT_TRUE(childOf(tab.id)->launches.front().arguments.last().contains(QStringLiteral("/codex")));
    EXPECT_EQ(state.panes().selectedSessionId(), tab.id);
    EXPECT_EQ(state.panes().centerPane(), CenterPane::Terminal);
    EXPECT_EQ(historyIds(), QList<QUuid>{tab.id});

    // The first session is still running and fills a limit of 1, so the same plan is refused the
    // second time. The tab count and the selection must then stay as they were.
    Settings::shared().setValue(SharedSettingKeys::maxConcurrentAgents, 1);
    state.launcher().startStandaloneSession(plan);
    EXPECT_EQ(state.window().errorMessage(), QStringLiteral("Maximum number of concurrent agents reached. Stop an existing "
                                                   "session or increase the limit in Settings."));
    EXPECT_EQ(state.sessionTabs().activeSessions().size(), 1);
    EXPECT_EQ(state.panes().selectedSessionId(), tab.id);
}

TEST_F(AppStateLaunchTest, ShellsAndManualSessionsTakeTheFolderOfASingleProjectScopeAndShellsStayOutOfTheHistory)
{
    AppState& state = *m_state;
    const Project project {QUuid::createUuid(), QStringLiteral("shop"), Project::directoryUrl(m_project),
                           JsonDate::fromReferenceSeconds(700000000)};
    // The scope is a single project, which supplies the folder for the next two launches, as both
    // pass no folder of their own.
    state.scope().setProjectSelection(ProjectSelection::forProject(project));

    state.launcher().startShellSession(ShellType::Bash, std::nullopt, QStringLiteral("ls"), QStringLiteral("Build"));
    state.launcher().startManualSession(QStringLiteral("tail"), QStringLiteral("tail -f x"), std::nullopt);
    // The home scope names no project, so the next shell has nothing to take a folder from, while
    // the one after it is given its folder explicitly.
    state.scope().setProjectSelection(ProjectSelection::home());
    state.launcher().startShellSession(ShellType::Zsh, std::nullopt, std::nullopt, std::nullopt);
    state.launcher().startShellSession(ShellType::Bash, home(), std::nullopt, std::nullopt);
    ASSERT_EQ(state.sessionTabs().activeSessions().size(), 4) << state.window().errorMessage().value_or(QString()).toStdString();

    // Tabs follow launch order: 0 is the named bash shell, 1 the manual session, 2 the zsh shell
    // without a folder, 3 the bash shell given the home folder.
    const QList<AgentSession> tabs = state.sessionTabs().activeSessions();
    // The shell's own name stays in agentName and the caller's title goes to customName, so
    // "Build" does not replace "bash".
    EXPECT_EQ(tabs[0].agentName, QStringLiteral("bash"));
    EXPECT_EQ(tabs[0].customName, QStringLiteral("Build"));
    EXPECT_EQ(tabs[0].shellType, ShellType::Bash);
    EXPECT_EQ(tabs[0].workingDirectory, m_project);
    EXPECT_EQ(childOf(tabs[0].id)->launches.front().workingDirectory, m_project);
    EXPECT_EQ(tabs[1].workingDirectory, m_project);
    EXPECT_EQ(tabs[2].agentName, QStringLiteral("zsh"));
    // The tab keeps an empty folder although the child is started in the home folder, so the two
    // values must not be assumed equal.
    EXPECT_TRUE(tabs[2].workingDirectory.isEmpty());
    // A shell without a folder starts in the home folder, not in the app's own working folder.
    EXPECT_EQ(childOf(tabs[2].id)->launches.front().workingDirectory, home());
    EXPECT_EQ(tabs[3].workingDirectory, home());
    EXPECT_EQ(state.panes().selectedSessionId(), tabs[3].id);
    EXPECT_EQ(state.panes().centerPane(), CenterPane::Terminal);

    // Of the four launches just the manual session is recorded, and the list of shell sessions
    // below holds the other three in launch order.
    EXPECT_EQ(historyIds(), QList<QUuid>{tabs[1].id});
    const QList<AgentSession> shells = state.sessionTabs().activeShellSessions();
    ASSERT_EQ(shells.size(), 3);
    EXPECT_EQ(shells[0].id, tabs[0].id);
    EXPECT_EQ(shells[1].id, tabs[2].id);
    EXPECT_EQ(shells[2].id, tabs[3].id);
}

TEST_F(AppStateLaunchTest, ClosingATabStopsItsChildAndAShellsRecordGoesAtOnce)
{
    AppState& state = *m_state;
    AgentProcessManager& manager = state.services().processManager();
    state.launcher().startShellSession(ShellType::Bash, m_project, std::nullopt, std::nullopt);
    state.launcher().startAgent(reviewer());
    // The shell tab exists already; the agent's tab is added once its launch finishes, which gives
    // the order 0 for the shell and 1 for the agent.
    finishLaunches(state);
    ASSERT_EQ(state.sessionTabs().activeSessions().size(), 2);
    const QUuid shell = state.sessionTabs().activeSessions()[0].id;
    const QUuid agentTab = state.sessionTabs().activeSessions()[1].id;
    // Fetched while the tab is open, because the checks after closing look at this terminal's
    // child and its detached flag.
    FakeSessionTerminal* agentTerminal = terminalOf(agentTab);

    state.sessionActions().closeTab(shell);
    EXPECT_FALSE(manager.process(shell));
    EXPECT_FALSE(manager.terminalView(shell));

    state.sessionActions().closeTab(agentTab);
    // Comparing the whole list shows that exactly one signal was sent, with no repeat or stronger
    // one after it.
    EXPECT_EQ(agentTerminal->child()->sentSignals, std::vector<int>{SIGTERM});
    EXPECT_TRUE(agentTerminal->detached);
    // Unlike the shell's, the agent's record outlives the tab, but it no longer counts as running
    // and its history entry has an end time.
    ASSERT_TRUE(manager.process(agentTab));
    EXPECT_FALSE(manager.isRunning(agentTab));
    EXPECT_TRUE(state.sessionHistoryService().records().first().endedAt.has_value());
    EXPECT_TRUE(state.sessionTabs().activeSessions().isEmpty());
}

TEST_F(AppStateLaunchTest, EndingACreationStopsAndForgetsItsProcess)
{
    AppState& state = *m_state;
    AgentProcessManager& manager = state.services().processManager();
    CreationSession creation;
    creation.targetDirectory = m_project + QStringLiteral("/.claude/agents");
    // Started directly on the manager, so the state does not know of the creation until it is set
    // two lines further down; endCreationSession works from that stored session.
    ASSERT_TRUE((manager.startCreationSession(creation, QStringLiteral("Write one."))).ok());
    // Looked up before the creation ends, as the manager drops its record then and the signal
    // check still needs the terminal.
    FakeSessionTerminal* terminal = terminalOf(creation.id);
    state.sessionTabs().setCreationSession(creation);

    state.launcher().endCreationSession();
    EXPECT_EQ(terminal->child()->sentSignals, std::vector<int>{SIGTERM});
    // The record goes at once, like a shell's and unlike that of a closed agent tab, and the
    // state's own creation session is cleared with it.
    EXPECT_FALSE(manager.process(creation.id));
    EXPECT_FALSE(state.sessionTabs().creationSession().has_value());
}
