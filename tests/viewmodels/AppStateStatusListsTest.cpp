/*
 * Checks the lists and statuses that are derived from sessions, history and settings: an agent's
 * best status over its tabs, agents by recent use, tabs grouped by kind, and the command-line
 * tools on offer. The first two run tables of cases, with a new AppState for each case, and print
 * the label on a mismatch. Inputs go in through the stores and managers, and only the derived
 * result is read back, so the tests fix the ordering rules and not the way they are computed.
 */
#include "AgentProcess.h"
#include "AgentProcessManager.h"
#include "AppState.h"
#include "PanesState.h"
#include "SessionTabsState.h"
#include "ChatSessionManager.h"
#include "ManualRuntimeClock.h"
#include "QtPrinters.h"
#include "SessionHistoryService.h"
#include "Settings.h"
#include "SharedSettingKeys.h"
#include "TempHomeTest.h"
#include "StoreServices.h"
#include "Catalogues.h"
#include "SessionActions.h"
#include "SessionLauncher.h"

#include <QDateTime>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

// Every tab gets a new id and the same agent name, so tabs of one agent can be told apart by id
// only. Tests that compare names set their own.
AgentSession tabOf(const QUuid& agentId, PaneID pane = PaneID::Primary)
{
    AgentSession session;
    session.id = QUuid::createUuid();
    session.agentId = agentId;
    session.agentName = QStringLiteral("writer");
    session.paneId = pane;
    return session;
}

QStringList namesOf(const QList<Agent>& agents)
{
    QStringList names;
    for (const Agent& agent : agents)
        names << agent.name;
    return names;
}

QStringList namesOf(const QList<AgentSession>& sessions)
{
    QStringList names;
    for (const AgentSession& session : sessions)
        names << session.agentName;
    return names;
}

}  // namespace

class AppStateStatusListsTest : public TempHomeTest {
protected:
    // A fixture member, so it outlives the AppState objects that the tests build on it as locals.
    ManualRuntimeClock m_clock;
};

// The cases fix the order running, background, waiting, stopped. Running above background is shown
// by the chat case, where a processing chat tab wins over a background process. An agent without
// tabs counts as stopped.
TEST_F(AppStateStatusListsTest, BestStatusRanksTheAgentsTabsOfBothPanes)
{
    // How a tab gets its state: a process record with that status, none at all, or a chat controller.
    enum class Source { Process, NoRecord, ChatProcessing, ChatIdle, ChatWithoutController };
    struct Tab {
        Source source;
        // The default lets cases name just a source when the status plays no part, as in
        // {Source::NoRecord}.
        AgentProcessStatus status = {};
    };
    const struct {
        const char* label;
        QList<Tab> tabs;
        AgentProcessStatus expected;
    } cases[] = {
        {"no tabs", {}, AgentProcessStatus::stopped()},
        {"running beats waiting",
         {{Source::Process, AgentProcessStatus::waitingForInput()}, {Source::Process, AgentProcessStatus::running()}},
         AgentProcessStatus::running()},
        {"background beats waiting",
         {{Source::Process, AgentProcessStatus::waitingForInput()}, {Source::Process, AgentProcessStatus::background()}},
         AgentProcessStatus::background()},
        {"waiting beats stopped",
         {{Source::Process, AgentProcessStatus::stopped(2)}, {Source::Process, AgentProcessStatus::waitingForInput()}},
         AgentProcessStatus::waitingForInput()},
        {"only stopped tabs lose their exit statuses",
         {{Source::Process, AgentProcessStatus::stopped(256)}, {Source::Process, AgentProcessStatus::stopped(9)}},
         AgentProcessStatus::stopped()},
        {"a tab the manager does not know is stopped", {{Source::NoRecord}}, AgentProcessStatus::stopped()},
        {"a processing chat tab runs",
         {{Source::Process, AgentProcessStatus::background()}, {Source::ChatProcessing}},
         AgentProcessStatus::running()},
        {"an idle chat tab waits", {{Source::ChatIdle}, {Source::NoRecord}}, AgentProcessStatus::waitingForInput()},
        {"a chat tab without controller waits", {{Source::ChatWithoutController}}, AgentProcessStatus::waitingForInput()},
    };
    for (const auto& c : cases) {
        AppState state(m_clock);
        const QUuid agentId = QUuid::createUuid();
        // Another agent's running tab must not count.
        AgentSession stranger = tabOf(QUuid::createUuid());
        QList<AgentSession> sessions {stranger};
        auto* strangerProcess = new AgentProcess(stranger.agentId);
        state.services().processManager().registerProcess(stranger.id, strangerProcess);
        QHash<QUuid, ChatSessionManager*> chats;
        for (int index = 0; index < c.tabs.size(); ++index) {
            const Tab& tab = c.tabs.at(index);
            // Even indexes go to the primary pane and odd ones to the secondary, so each two-tab
            // case has one tab on either side and a ranking that read a single pane would fail.
            AgentSession session = tabOf(agentId, index % 2 ? PaneID::Secondary : PaneID::Primary);
            if (tab.source == Source::Process) {
                auto* process = new AgentProcess(agentId);
                process->setStatus(tab.status);
                state.services().processManager().registerProcess(session.id, process);
            } else if (tab.source != Source::NoRecord) {
                // Chat tabs get no process record. Their status comes from the controller: running
                // while it is processing, waiting for input otherwise.
                session.displayMode = SessionDisplayMode::Chat;
                // This kind is left out of the map on purpose: a tab in chat mode without an entry
                // must still count as waiting, not as stopped.
                if (tab.source != Source::ChatWithoutController) {
                    auto* chat = new ChatSessionManager(state.clock(), &state);
                    chat->setIsProcessing(tab.source == Source::ChatProcessing);
                    chats.insert(session.id, chat);
                }
            }
            sessions << session;
        }
        // Added for every case, so that tabs at odd indexes belong to a pane that exists.
        state.panes().setSecondaryPane(PaneState(PaneID::Secondary));
        state.sessionTabs().setActiveSessions(sessions);
        state.sessionTabs().setChatManagers(chats);

        EXPECT_EQ(state.sessionActions().bestStatus(agentId), c.expected) << c.label;
        // Counts each tab of the agent, also stopped ones and those without a record. The
        // stranger's tab is left out, so the first case expects 0 although one session is open.
        EXPECT_EQ(state.sessionActions().sessionCount(agentId), c.tabs.size()) << c.label;
    }
}

// Agents with history come first, newest start on top, and the others follow in catalogue order.
// An agent's time is that of the first record for its file in the history list, which matters when
// the list is not in time order.
TEST_F(AppStateStatusListsTest, RecentUseOrdersByTheNewestStartOfEachAgentFile)
{
    // Catalogue order Y, Z, X by sortOrder.
    const QString y = writeHomeFile(".claude/agents/y.md", "---\nname: Y\nsortOrder: 0\n---\nY.\n");
    const QString z = writeHomeFile(".claude/agents/z.md", "---\nname: Z\nsortOrder: 1\n---\nZ.\n");
    const QString x = writeHomeFile(".claude/agents/x.md", "---\nname: X\nsortOrder: 2\n---\nX.\n");
    // This file is never written, so its record matches no agent in the catalogue.
    const QString unknown = home() + "/.claude/agents/gone.md";
    const QString none;
    // All times fall on the same day, so only hours and minutes decide the order.
    const auto at = [](const char* time) {
        return QDateTime(QDate(2026, 3, 1), QTime::fromString(QString::fromLatin1(time), QStringLiteral("HH:mm")));
    };
    struct Record {
        QString path;  // empty: a record without an agent file
        const char* time;
    };
    // In the worked example X takes 10:05 and ignores its 09:00 record, Y takes 10:00, and Z,
    // never used, comes last. In the case after it X keeps 09:00, the first in the list, despite a
    // later 11:00, so Y leads. With X and Z both at 10:00 the catalogue puts Z before X, and the
    // unused Y follows.
    const struct {
        const char* label;
        QList<Record> newestFirst;
        QStringList expected;
    } cases[] = {
        {"no history keeps catalogue order", {}, {"Y", "Z", "X"}},
        {"the worked example", {{x, "10:05"}, {y, "10:00"}, {x, "09:00"}}, {"X", "Y", "Z"}},
        {"a path keeps its first record's time", {{y, "10:00"}, {x, "09:00"}, {x, "11:00"}}, {"Y", "X", "Z"}},
        {"records without path or of unknown agents change nothing",
         {{none, "12:00"}, {unknown, "11:00"}, {z, "10:00"}},
         {"Z", "Y", "X"}},
        {"equal times keep catalogue order", {{x, "10:00"}, {z, "10:00"}}, {"Z", "X", "Y"}},
    };
    for (const auto& c : cases) {
        AppState state(m_clock);
        ASSERT_EQ(namesOf(state.catalogues().agents()), (QStringList {"Y", "Z", "X"}));
        // The store has read the history of the case before from disk.
        state.sessionHistoryService().deleteAllRecords();
        // The history puts each new record first, so the oldest goes in first.
        for (auto it = c.newestFirst.crbegin(); it != c.newestFirst.crend(); ++it) {
            // The agent id is random for each record, so only the file path can link a record to
            // an agent.
            AgentSession session = tabOf(QUuid::createUuid());
            if (!it->path.isEmpty())
                session.agentFilePath = it->path;
            session.startedAt = at(it->time);
            state.sessionHistoryService().recordSessionStart(session);
        }
        EXPECT_EQ(namesOf(state.catalogues().agentsByRecentUse()), c.expected) << c.label;
    }
}

// Grouping keeps the stored order inside each group: A1 before A2, S1 before S2. A scheduled
// session counts as an ordinary agent tab, and both kinds of shell share one group.
TEST_F(AppStateStatusListsTest, SortedTabsGroupAgentToolsThenShellsThenCreationTabs)
{
    const auto named = [](const char* name) {
        AgentSession session = tabOf(QUuid::createUuid());
        session.agentName = QString::fromLatin1(name);
        return session;
    };
    AgentSession s1 = named("S1"), a1 = named("A1"), c1 = named("C1"), a2 = named("A2"), s2 = named("S2");
    s1.shellType = ShellType::Bash;
    s2.shellType = ShellType::Zsh;
    c1.isCreationSession = true;
    a2.isScheduledSession = true;
    AppState state(m_clock);
    state.sessionTabs().setActiveSessions({s1, a1, c1, a2, s2});

    // With sorting off, as it is at the start, the sorted list is simply the stored order.
    EXPECT_EQ(namesOf(state.sessionTabs().sortedActiveSessions()), (QStringList {"S1", "A1", "C1", "A2", "S2"}));
    state.sessionTabs().setIsTabSortEnabled(true);
    EXPECT_EQ(namesOf(state.sessionTabs().sortedActiveSessions()), (QStringList {"A1", "A2", "S1", "S2", "C1"}));
    EXPECT_EQ(namesOf(state.sessionTabs().activeSessions()), (QStringList {"S1", "A1", "C1", "A2", "S2"}))
        << "sorting leaves the store's own order alone";
}

TEST_F(AppStateStatusListsTest, ASetToolPathShowsAtOnceWithoutWaitingForTheLoginShell)
{
    // Narrowed before the state is built, so that tools installed elsewhere on the developer's own
    // path do not join the list.
    setEnvironment("PATH", "/usr/bin:/bin");
    AppState state(m_clock);
    QSignalSpy changed(&state.launcher(), &SessionLauncher::availableCLIProvidersChanged);

    // The setting alone must update the list: it is read on the next line with no event loop run
    // in between, and exactly one change signal is expected.
    Settings::shared().setValue(SharedSettingKeys::codexBinaryPath, fixturesBinDirectory() + "/codex");
    EXPECT_EQ(state.launcher().availableCLIProviders(), (QList<CLIProviderType> {CLIProviderType::Codex}));
    EXPECT_EQ(changed.count(), 1);

    Settings::shared().setValue(SharedSettingKeys::claudeBinaryPath, fixturesBinDirectory() + "/claude");
    // The tool configured second is listed first, so the list has an order of its own and does not
    // follow the order of the settings.
    EXPECT_EQ(state.launcher().availableCLIProviders(), (QList<CLIProviderType> {CLIProviderType::Claude, CLIProviderType::Codex}));
    EXPECT_EQ(changed.count(), 2);
}
