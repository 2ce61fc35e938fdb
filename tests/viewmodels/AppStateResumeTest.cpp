#include "AppStateFixture.h"
#include "PanesState.h"
#include "SessionTabsState.h"

#include "AgentProcessManager.h"
#include "QtPrinters.h"
#include "SessionHistoryService.h"
#include "StoreServices.h"
#include "Catalogues.h"
#include "Navigation.h"
#include "SessionActions.h"
#include "SessionLauncher.h"
#include "WindowState.h"

#include <gtest/gtest.h>

#include <functional>

// Sessions continued through the store with the stand-in tools, in terminals that run nothing.
class AppStateResumeTest : public AppStateFixture {
protected:
    void SetUp() override
    {
        AppStateFixture::SetUp();
        m_writerFile = writeHomeFile(QStringLiteral(".claude/agents/writer.md"),
                                     "---\nname: writer\ndescription: Writes\nmemory: false\n---\nWrite.\n");
        m_project = makeHomeFolder(QStringLiteral("site"));
        startStore();
    }

    AppState& state() const { return *m_state; }

    Agent writer() const { return listedAgent(state(), QStringLiteral("writer")); }

    // A writer tab started in `pane`, whose tool has told its resume identifier.
    AgentSession startedTab(PaneID pane, const QString& resumeId = QStringLiteral("resume-tab"))
    {
        state().panes().setActivePaneId(pane);
        state().launcher().startAgent(writer());
        finishLaunches(state());
        const AgentSession tab = state().sessionTabs().activeSessions().last();
        state().services().processManager().process(tab.id)->setClaudeResumeId(resumeId);
        return tab;
    }

    // A finished writer session of the history, in the project folder, with a resume identifier.
    SessionRecord historyEntry(CLIProviderType provider = CLIProviderType::Codex)
    {
        AgentSession finished;
        finished.id = QUuid::createUuid();
        finished.agentId = QUuid::createUuid();
        finished.agentName = QStringLiteral("writer");
        finished.agentFilePath = m_writerFile;
        finished.workingDirectory = m_project;
        finished.cliProviderType = provider;
        finished.startedAt = QDateTime::currentDateTime();
        state().sessionHistoryService().recordSessionStart(finished);
        state().sessionHistoryService().finalizeSession(finished.id, 0, QStringLiteral("resume-old"), std::nullopt, m_clock.now());
        return state().sessionHistoryService().records().first();
    }

    std::optional<SessionRecord> entryWithId(const QUuid& id) const
    {
        for (const SessionRecord& record : state().sessionHistoryService().records()) {
            if (record.id == id)
                return record;
        }
        return std::nullopt;
    }

    QString m_writerFile;
    QString m_project;
};

TEST_F(AppStateResumeTest, ResumingATabKeepsItsIdAndHistoryAndMovesItIntoTheActivePane)
{
    state().navigation().openSecondaryPane();
    const AgentSession tab = startedTab(PaneID::Primary);
    FakeSessionTerminal* oldTerminal = terminalOf(tab.id);
    state().panes().setActivePaneId(PaneID::Secondary);
    state().window().setSidebarTab(SidebarTab::Files);
    const int historySize = state().sessionHistoryService().records().size();

    state().launcher().resumeSession(tab.id);
    finishLaunches(state());
    ASSERT_EQ(state().sessionTabs().activeSessions().size(), 1);
    EXPECT_EQ(state().sessionTabs().activeSessions().first().id, tab.id);
    EXPECT_EQ(state().sessionTabs().activeSessions().first().paneId, PaneID::Secondary);
    const PaneState active = *state().panes().secondaryPane();
    EXPECT_EQ(active.selectedSessionId, tab.id);
    EXPECT_EQ(active.selectedAgentId, writer().id);
    EXPECT_EQ(active.centerPane, CenterPane::Terminal);
    EXPECT_NE(state().panes().primaryPane().selectedSessionId, tab.id) << "the pane it left no longer selects it";
    EXPECT_EQ(state().sessionHistoryService().records().size(), historySize);
    EXPECT_EQ(state().window().sidebarTab(), SidebarTab::Files);
    EXPECT_NE(terminalOf(tab.id), oldTerminal) << "a new terminal under the same id";
    EXPECT_FALSE(state().window().errorMessage().has_value());

    // An unknown id does nothing at all.
    state().launcher().resumeSession(QUuid::createUuid());
    finishLaunches(state());
    state().launcher().forkSession(QUuid::createUuid());
    finishLaunches(state());
    EXPECT_EQ(state().sessionTabs().activeSessions().size(), 1);
    EXPECT_FALSE(state().window().errorMessage().has_value());
}

TEST_F(AppStateResumeTest, ResumingByTheIdAPaneViewShowsSelectsThatTabWhileTheViewMovesOn)
{
    state().navigation().openSecondaryPane();
    const AgentSession stayer = startedTab(PaneID::Primary, QStringLiteral("resume-stayer"));
    const AgentSession resumed = startedTab(PaneID::Primary);
    state().panes().setActivePaneId(PaneID::Secondary);
    // The primary pane's view holds the id it shows, and the resume button passes that very id; the
    // view follows its pane's selection as soon as the tab leaves it.
    std::optional<QUuid> shownInPrimary = state().panes().primaryPane().selectedSessionId;
    ASSERT_EQ(shownInPrimary, resumed.id);
    QObject view;
    QObject::connect(&state().panes(), &PanesState::primaryPaneChanged, &view,
                     [this, &shownInPrimary] { shownInPrimary = state().panes().primaryPane().selectedSessionId; });

    state().launcher().resumeSession(*shownInPrimary);
    finishLaunches(state());
    EXPECT_EQ(state().panes().secondaryPane()->selectedSessionId, resumed.id);
    EXPECT_EQ(shownInPrimary, stayer.id);
}

TEST_F(AppStateResumeTest, ResumingATabOfAGoneAgentClearsTheSelectedAgentAndARuntimeRefusalLeavesTheTab)
{
    AgentSession orphan = startedTab(PaneID::Primary);
    state().sessionTabs().updateSession(orphan.id, [this](AgentSession& session) {
        session.agentId = QUuid::createUuid();
        session.agentFilePath = home() + QStringLiteral("/.claude/agents/deleted.md");
    });
    state().launcher().resumeSession(orphan.id);
    finishLaunches(state());
    EXPECT_FALSE(state().window().errorMessage().has_value());
    EXPECT_EQ(state().panes().selectedSessionId(), orphan.id);
    EXPECT_FALSE(state().panes().selectedAgentId().has_value());

    state().launcher().startAgent(writer());
    finishLaunches(state());
    const AgentSession unresumable = state().sessionTabs().activeSessions().last();
    state().panes().setSelectedSessionId(orphan.id);
    state().launcher().resumeSession(unresumable.id);
    finishLaunches(state());
    EXPECT_EQ(state().window().errorMessage(), QStringLiteral("No resume ID available for this session."));
    EXPECT_EQ(state().panes().selectedSessionId(), orphan.id);
    EXPECT_TRUE(state().services().processManager().isRunning(unresumable.id));
}

TEST_F(AppStateResumeTest, AForkCopiesTheTabWithoutItsCustomNameIntoTheSourcesPaneWhichTakesTheFocus)
{
    state().navigation().openSecondaryPane();
    const AgentSession source = startedTab(PaneID::Primary);
    state().sessionTabs().updateSession(source.id, [](AgentSession& session) { session.customName = QStringLiteral("Draft"); });
    state().panes().setActivePaneId(PaneID::Secondary);
    state().window().setSidebarTab(SidebarTab::Agents);

    state().launcher().forkSession(source.id);
    finishLaunches(state());
    ASSERT_EQ(state().sessionTabs().activeSessions().size(), 2);
    const AgentSession fork = state().sessionTabs().activeSessions().last();
    EXPECT_NE(fork.id, source.id);
    EXPECT_EQ(fork.agentId, source.agentId);
    EXPECT_EQ(fork.agentName, QStringLiteral("writer"));
    EXPECT_FALSE(fork.customName.has_value());
    EXPECT_EQ(fork.agentFilePath, source.agentFilePath);
    EXPECT_EQ(fork.workingDirectory, source.workingDirectory);
    EXPECT_EQ(fork.cliProviderType, source.cliProviderType);
    EXPECT_EQ(fork.paneId, PaneID::Primary);
    EXPECT_EQ(state().panes().activePaneId(), PaneID::Primary);
    EXPECT_EQ(state().panes().primaryPane().selectedSessionId, fork.id);
    EXPECT_EQ(state().sessionHistoryService().records().first().id, fork.id);
    EXPECT_EQ(state().window().sidebarTab(), SidebarTab::Agents);
    EXPECT_TRUE(state().services().processManager().process(source.id)) << "the source runs on";

    // A tab whose tool has not told its identifier yet cannot be forked.
    state().launcher().forkSession(fork.id);
    finishLaunches(state());
    EXPECT_EQ(state().window().errorMessage(), QStringLiteral("No resume ID available for this session."));
    EXPECT_EQ(state().sessionTabs().activeSessions().size(), 2);
}

TEST_F(AppStateResumeTest, AHistoryEntryContinuesInANewSelectedTabOfTheActivePaneAndShowsTheSessionsList)
{
    const struct {
        const char* label;
        std::function<void(AppState&, const SessionRecord&)> run;
        bool entryKeepsResumeId;
    } cases[] = {
        {"resume", [](AppState& s, const SessionRecord& r) { s.launcher().resumeFromHistory(r); finishLaunches(s); }, false},
        {"fork", [](AppState& s, const SessionRecord& r) { s.launcher().forkFromHistory(r); finishLaunches(s); }, true},
    };
    for (const auto& c : cases) {
        startStore();
        state().navigation().openSecondaryPane();
        state().window().setSidebarTab(SidebarTab::Skills);
        const SessionRecord entry = historyEntry();

        c.run(state(), entry);
        EXPECT_FALSE(state().window().errorMessage().has_value()) << c.label;
        ASSERT_EQ(state().sessionTabs().activeSessions().size(), 1) << c.label;
        const AgentSession tab = state().sessionTabs().activeSessions().first();
        EXPECT_NE(tab.id, entry.id) << c.label;
        EXPECT_EQ(tab.paneId, PaneID::Secondary) << c.label;
        EXPECT_EQ(tab.agentId, writer().id) << c.label;
        EXPECT_EQ(tab.agentFilePath, m_writerFile) << c.label;
        EXPECT_EQ(tab.workingDirectory, m_project) << c.label;
        EXPECT_EQ(tab.cliProviderType, CLIProviderType::Codex) << c.label;
        EXPECT_EQ(state().services().processManager().process(tab.id)->cliProviderType(), CLIProviderType::Codex) << c.label;
        EXPECT_EQ(childOf(tab.id)->launches.back().workingDirectory, m_project) << c.label;
        EXPECT_EQ(state().panes().secondaryPane()->selectedSessionId, tab.id) << c.label;
        EXPECT_EQ(state().panes().secondaryPane()->selectedAgentId, writer().id) << c.label;
        EXPECT_EQ(state().window().sidebarTab(), SidebarTab::Sessions) << c.label;
        EXPECT_EQ(state().sessionHistoryService().records().first().id, tab.id) << c.label;
        EXPECT_EQ(entryWithId(entry.id)->claudeResumeId.has_value(), c.entryKeepsResumeId) << c.label;

        // The list may still hold the copy it showed before.
        c.run(state(), entry);
        if (c.entryKeepsResumeId) {
            EXPECT_EQ(state().sessionTabs().activeSessions().size(), 2) << c.label;
        } else {
            EXPECT_EQ(state().window().errorMessage(), QStringLiteral("This session cannot be resumed (no resume ID).")) << c.label;
            EXPECT_EQ(state().sessionTabs().activeSessions().size(), 1) << c.label;
        }
    }
}

TEST_F(AppStateResumeTest, AHistoryEntryWithoutAListedAgentFolderOrToolStillContinues)
{
    const QString projectAgent = writeHomeFile(QStringLiteral("elsewhere/.claude/agents/helper.md"),
                                               "---\nname: helper\ndescription: Helps\nmemory: false\n---\nHelp.\n");
    const struct {
        const char* label;
        std::optional<QString> agentFile;
        // The tab's name, and whether the tab is linked to an agent.
        const char* name;
        bool linked;
    } cases[] = {
        {"deleted agent file", home() + QStringLiteral("/.claude/agents/deleted.md"), "ghost", false},
        {"unlisted agent file, read as it is now", projectAgent, "helper", true},
    };
    const std::function<void(AppState&, const SessionRecord&)> operations[] = {
        [](AppState& s, const SessionRecord& r) { s.launcher().resumeFromHistory(r); finishLaunches(s); },
        [](AppState& s, const SessionRecord& r) { s.launcher().forkFromHistory(r); finishLaunches(s); },
    };
    for (const auto& c : cases) {
        for (const auto& run : operations) {
            SessionRecord entry;
            entry.id = QUuid::createUuid();
            entry.agentName = QStringLiteral("ghost");
            entry.agentFilePath = c.agentFile;
            entry.claudeResumeId = QStringLiteral("resume-old");
            run(state(), entry);
            EXPECT_FALSE(state().window().errorMessage().has_value()) << c.label;
            const AgentSession tab = state().sessionTabs().activeSessions().last();
            EXPECT_EQ(tab.agentName, QLatin1String(c.name)) << c.label;
            EXPECT_EQ(tab.agentId != tab.id, c.linked) << c.label;
            EXPECT_EQ(tab.agentFilePath, c.agentFile) << c.label;
            EXPECT_EQ(tab.cliProviderType, CLIProviderType::Claude) << c.label;
            EXPECT_EQ(state().services().processManager().process(tab.id)->cliProviderType(), CLIProviderType::Claude) << c.label;
            EXPECT_EQ(childOf(tab.id)->launches.back().workingDirectory, home()) << c.label;
        }
    }
    EXPECT_EQ(state().catalogues().agents().size(), 1) << "an agent read from its file is not added to the catalogue";
}

TEST_F(AppStateResumeTest, AFailedHistoryContinuationAddsNothingAndAFailedResumeUsesTheEntryUp)
{
    SessionRecord entry = historyEntry();
    const int historySize = state().sessionHistoryService().records().size();
    m_screens.make = [] { return nullptr; };

    state().launcher().forkFromHistory(entry);
    finishLaunches(state());
    EXPECT_TRUE(state().window().errorMessage()->startsWith(QStringLiteral("Failed to fork session: No terminal")));
    EXPECT_TRUE(entryWithId(entry.id)->claudeResumeId.has_value());

    state().launcher().resumeFromHistory(entry);
    finishLaunches(state());
    EXPECT_TRUE(state().window().errorMessage()->startsWith(QStringLiteral("Failed to resume session: No terminal")));
    EXPECT_FALSE(entryWithId(entry.id)->claudeResumeId.has_value());
    EXPECT_TRUE(state().services().processManager().processes().isEmpty()) << "the record made for it is gone again";
    EXPECT_TRUE(state().sessionTabs().activeSessions().isEmpty());
    EXPECT_EQ(state().sessionHistoryService().records().size(), historySize);

    entry.claudeResumeId.reset();
    state().launcher().forkFromHistory(entry);
    finishLaunches(state());
    EXPECT_EQ(state().window().errorMessage(), QStringLiteral("This session cannot be forked (no resume ID)."));
}

TEST_F(AppStateResumeTest, ResumeAndForkAreOfferedOnceTheRecordKnowsItsResumeIdRunningOrNot)
{
    AgentProcessManager& manager = state().services().processManager();
    const QUuid none = QUuid::createUuid();
    const QUuid unknownYet = QUuid::createUuid();
    manager.registerProcess(unknownYet, new AgentProcess(QUuid::createUuid()));
    const QUuid running = QUuid::createUuid();
    auto* live = new AgentProcess(QUuid::createUuid());
    live->setClaudeResumeId(QString());
    manager.registerProcess(running, live);
    const QUuid stopped = QUuid::createUuid();
    auto* ended = new AgentProcess(QUuid::createUuid());
    ended->setClaudeResumeId(QStringLiteral("resume-1"));
    ended->setStatus(AgentProcessStatus::stopped());
    manager.registerProcess(stopped, ended);

    const std::pair<QUuid, bool> cases[] = {{none, false}, {unknownYet, false}, {running, true}, {stopped, true}};
    for (const auto& [id, expected] : cases) {
        EXPECT_EQ(state().launcher().canResumeSession(id), expected);
        EXPECT_EQ(state().launcher().canForkSession(id), expected);
    }
}

TEST_F(AppStateResumeTest, AnEndedSessionIsInTheHistoryOfTheNextRunAndResumes)
{
    state().launcher().startAgent(writer());
    finishLaunches(state());
    const AgentSession tab = state().sessionTabs().activeSessions().last();
    // The tool tells its identifier while it runs; the session has not ended then.
    state().services().processManager().onResumeIdDetected(tab.id, QStringLiteral("resume-written"));
    ASSERT_TRUE(entryWithId(tab.id));
    EXPECT_EQ(entryWithId(tab.id)->claudeResumeId, QStringLiteral("resume-written"));
    EXPECT_FALSE(entryWithId(tab.id)->endedAt.has_value());
    state().sessionActions().closeTab(tab.id);
    EXPECT_TRUE(entryWithId(tab.id)->endedAt.has_value());

    startStore();
    const std::optional<SessionRecord> entry = entryWithId(tab.id);
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->agentName, QStringLiteral("writer"));
    EXPECT_EQ(entry->agentFilePath, m_writerFile);
    state().launcher().resumeFromHistory(*entry);
    finishLaunches(state());
    EXPECT_FALSE(state().window().errorMessage().has_value());
    ASSERT_EQ(state().sessionTabs().activeSessions().size(), 1);
    const AgentSession resumed = state().sessionTabs().activeSessions().first();
    EXPECT_EQ(state().services().processManager().process(resumed.id)->claudeResumeId(), QStringLiteral("resume-written"));
    EXPECT_EQ(state().panes().selectedSessionId(), resumed.id);
    EXPECT_FALSE(entryWithId(tab.id)->claudeResumeId.has_value());
}

TEST_F(AppStateResumeTest, ASessionWithoutAFolderRunsInTheHomeFolderAndIsContinuedThere)
{
    const std::function<AgentSession()> starts[] = {
        [this] {
            state().launcher().startAgent(writer());
            finishLaunches(state());
            return state().sessionTabs().activeSessions().last();
        },
        [this] {
            StandaloneSessionPlan plan;
            plan.name = QStringLiteral("Quick Start");
            state().launcher().startStandaloneSession(plan);
            return state().sessionTabs().activeSessions().last();
        },
    };
    for (const auto& start : starts) {
        const AgentSession tab = start();
        ASSERT_TRUE(terminalOf(tab.id));
        EXPECT_EQ(childOf(tab.id)->launches.back().workingDirectory, home()) << tab.agentName.toStdString();
        state().services().processManager().onResumeIdDetected(tab.id, QStringLiteral("resume-home"));
        state().sessionActions().closeTab(tab.id);
        const std::optional<SessionRecord> entry = entryWithId(tab.id);
        ASSERT_TRUE(entry);

        state().launcher().forkFromHistory(*entry);
        finishLaunches(state());
        const AgentSession fork = state().sessionTabs().activeSessions().last();
        EXPECT_EQ(childOf(fork.id)->launches.back().workingDirectory, home()) << tab.agentName.toStdString();
        state().launcher().resumeFromHistory(*entry);
        finishLaunches(state());
        const AgentSession resumed = state().sessionTabs().activeSessions().last();
        EXPECT_EQ(childOf(resumed.id)->launches.back().workingDirectory, home()) << tab.agentName.toStdString();
        // The continuation's own entry names the same folder, so that it continues there again.
        EXPECT_EQ(entryWithId(resumed.id)->projectPath, entry->projectPath) << tab.agentName.toStdString();
        state().sessionActions().closeTab(fork.id);
        state().sessionActions().closeTab(resumed.id);
    }
}
