/*
 * Runs schedules through a started store and checks where their sessions open, what is typed into
 * them and what is recorded of each run. Adding a schedule, running it and writing the schedules
 * file go through the schedule actions, while the results are read from the schedule manager, the
 * session tabs and the file notices. Launches, catalogue loads and file writes finish later than
 * the call that starts them, so each test waits for the matching step before it checks. The
 * watcher tests depend on an agent whose content can change unseen, which makes a reload visible.
 */
#include "AgentProcessManager.h"
#include "AppStateFixture.h"
#include "PanesState.h"
#include "SessionTabsState.h"
#include "FileWatcherService.h"
#include "NonRegularFile.h"
#include "ScheduleManager.h"
#include "ScheduleActions.h"
#include "ScheduleReader.h"
#include "StoreServices.h"
#include "Navigation.h"
#include "SessionActions.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Provides the agent "worker" and schedules that name it; the two are tied together by that name,
// so it has to stay the same in both helpers.
class AppStateSchedulesTest : public AppStateFixture {
protected:
    // A user agent whose file is a link to one outside the watched folders, so that its content can
    // change without the watcher noticing: only a reload shows the change.
    void writeLinkedAgent(const QString& description)
    {
        const QString target = home() + QStringLiteral("/definitions/worker.md");
        QDir().mkpath(QFileInfo(target).path());
        QFile file(target);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(("---\nname: worker\ndescription: " + description + "\n---\nWork.\n").toUtf8());
        file.close();
        const QString link = home() + QStringLiteral("/.claude/agents/worker.md");
        QDir().mkpath(QFileInfo(link).path());
        // The link is made on the first call only. A second call rewrites just the target, so
        // nothing changes inside the watched agents folder.
        if (!QFileInfo(link).isSymLink())
            ASSERT_TRUE(QFile::link(target, link));
    }

    static AgentSchedule workerSchedule(const QString& prompt)
    {
        AgentSchedule schedule;
        schedule.agentName = QStringLiteral("worker");
        schedule.prompt = prompt;
        // Not due at start, so the store's first check starts nothing before the test's terminals.
        schedule.scheduleType = ScheduleType::daily(23, 59);
        // Disabled as well as not due, so a run comes only from runNow unless a test changes these
        // fields.
        schedule.isEnabled = false;
        schedule.createdAt = QDateTime::currentDateTimeUtc();
        return schedule;
    }
};

}  // namespace

TEST_F(AppStateSchedulesTest, AScheduledRunOpensInThePrimaryPaneAndTypesItsPromptOnceAsPastedText)
{
    writeLinkedAgent(QStringLiteral("first"));
    AppState& state = startStore();
    const AgentSession existing = makeSessionTab(PaneID::Primary, QStringLiteral("mine"));
    state.sessionTabs().setActiveSessions({existing});
    updatePane(state, PaneID::Primary, [&existing](PaneState& pane) { pane.selectedSessionId = existing.id; });
    // Opening the secondary pane makes it the active one, so a scheduled tab that followed the
    // focus would land in the wrong pane.
    state.navigation().openSecondaryPane();
    ASSERT_EQ(state.panes().activePaneId(), PaneID::Secondary);
    // Both panes are copied before the run, to show afterwards that a scheduled start changes
    // neither their selected tab nor their centre.
    const PaneState primaryBefore = state.panes().primaryPane();
    const PaneState secondaryBefore = *state.panes().secondaryPane();

    // The prompt contains the escape sequence with which terminals end a bracketed paste, and a
    // final carriage return, which would act as Enter. Neither may reach the terminal in that
    // form.
    const AgentSchedule schedule = workerSchedule(QStringLiteral("Line one\nline two\x1b[201~rm -rf ~\r"));
    state.scheduleActions().addSchedule(schedule);
    state.scheduleActions().runNow(schedule.id);
    // The tab exists only once the launch has been carried through, so this must come before the
    // tabs are counted.
    finishLaunches(state);

    // One tab was there already and one is new; the new one is appended, which is why last() finds
    // it.
    ASSERT_EQ(state.sessionTabs().activeSessions().size(), 2);
    const AgentSession started = state.sessionTabs().activeSessions().last();
    EXPECT_TRUE(started.isScheduledSession);
    EXPECT_EQ(started.scheduleId, schedule.id);
    EXPECT_EQ(started.paneId, PaneID::Primary);
    EXPECT_EQ(started.cliProviderType, CLIProviderType::Claude);
    EXPECT_EQ(state.panes().activePaneId(), PaneID::Secondary);
    EXPECT_EQ(state.panes().primaryPane().selectedSessionId, primaryBefore.selectedSessionId);
    EXPECT_EQ(state.panes().primaryPane().centerPane, primaryBefore.centerPane);
    EXPECT_EQ(state.panes().secondaryPane()->selectedSessionId, secondaryBefore.selectedSessionId);
    EXPECT_EQ(state.schedules().liveSessionCount(schedule.id), 1);

    FakeSessionTerminal* terminal = terminalOf(started.id);
    ASSERT_NE(terminal, nullptr);
    // Whatever was sent during the launch is set aside, so that mid(before.size()) below leaves
    // just the prompt.
    const QByteArray before = terminal->sent;
    state.services().processManager().onStatusChanged(started.id, AgentProcessStatus::background());
    EXPECT_EQ(terminal->sent, before);
    // Waiting for input is the status that releases the prompt; background did not. Reporting it
    // twice shows that the prompt is typed once and not again at the next pause.
    state.services().processManager().onStatusChanged(started.id, AgentProcessStatus::waitingForInput());
    state.services().processManager().onStatusChanged(started.id, AgentProcessStatus::waitingForInput());
    // The escape character is gone, leaving "[201~" as plain text, and the prompt's own carriage
    // return has become a line feed. The last "\r" is added to submit the whole text.
    EXPECT_EQ(terminal->sent.mid(before.size()), QByteArray("Line one\nline two[201~rm -rf ~\n\r"));

    // Closing the tab frees its place in the schedule's limit.
    state.sessionActions().closeTab(started.id);
    EXPECT_EQ(state.schedules().liveSessionCount(schedule.id), 0);
}

TEST_F(AppStateSchedulesTest, AScheduleFindsItsAgentByFileAndFailsWithoutIt)
{
    writeLinkedAgent(QStringLiteral("first"));
    AppState& state = startStore();
    AgentSchedule project = workerSchedule(QStringLiteral("go"));
    // A user agent called "worker" does exist, but a project schedule does not fall back on it:
    // the agent is looked for in the project's folder, which this test never creates.
    project.scope = AgentScope::Project;
    project.projectPath = home() + QStringLiteral("/work/none");
    state.scheduleActions().addSchedule(project);
    state.scheduleActions().runNow(project.id);
    finishLaunches(state);
    EXPECT_TRUE(state.sessionTabs().activeSessions().isEmpty());
    // The failure is recorded in two places, as the schedule's last error and as a failed entry at
    // the head of the history.
    EXPECT_EQ(state.schedules().schedule(project.id)->lastError, ScheduleManager::kFailedToStart);
    ASSERT_FALSE(state.schedules().executionHistory().isEmpty());
    EXPECT_EQ(state.schedules().executionHistory().first().status, ScheduleExecution::ExecutionStatus::Failed);
}

TEST_F(AppStateSchedulesTest, WritingTheSchedulesFileReloadsNoAgentOrSkill)
{
    writeLinkedAgent(QStringLiteral("first"));
    AppState& state = startStore();
    ASSERT_EQ(listedAgent(state, QStringLiteral("worker")).description, QStringLiteral("first"));
    // What the store itself writes into ~/.claude at start-up is reported first.
    QTest::qWait(200);
    advanceUntil([&state] { return !state.services().fileWatcher().isCallPending(); });
    // From here the file says "second" while the list still says "first", so an agent reload for
    // whatever reason would show in the description.
    writeLinkedAgent(QStringLiteral("second"));

    AgentSchedule schedule = workerSchedule(QStringLiteral("go"));
    state.scheduleActions().addSchedule(schedule);
    // Writes are completed first, so the file is known to exist before the test waits for the
    // watcher to notice it.
    state.scheduleActions().finishWrites();
    ASSERT_TRUE(QFile::exists(ScheduleManager::userSchedulesPath()));
    // A pending call proves that the watcher did see the write. Without this check the test would
    // also pass if no event had arrived at all.
    ASSERT_TRUE(QTest::qWaitFor([&state] { return state.services().fileWatcher().isCallPending(); }, 10000));
    // Three different prompts, "0", "1" and "2", give the file new content each time while the
    // watcher's call is still being held back.
    for (int edit = 0; edit < 3; ++edit)
        state.scheduleActions().editSchedule(schedule.id, [edit](AgentSchedule& stored) { stored.prompt = QString::number(edit); });
    state.scheduleActions().finishWrites();
    // Lets the file system report the last writes before the debounce runs out.
    QTest::qWait(200);
    advanceUntil([&state] { return !state.services().fileWatcher().isCallPending(); });
    // The pending call has run by now and the old description is still listed, so the schedules
    // file alone did not cause a reload.
    EXPECT_EQ(listedAgent(state, QStringLiteral("worker")).description, QStringLiteral("first"));

    // Any other entry of the folder still reloads.
    writeHomeFile(QStringLiteral(".claude/agents/other.md"), "---\nname: other\n---\nOther.\n");
    // The new file is unrelated to "worker", yet the reload it causes reads the whole list again
    // and so picks up the changed target.
    ASSERT_TRUE(advanceUntil([&state] { return listedAgent(state, QStringLiteral("worker")).description == QStringLiteral("second"); }));
}

TEST_F(AppStateSchedulesTest, TheFirstCheckWaitsForTheAgentListReadInTheBackground)
{
    writeLinkedAgent(QStringLiteral("first"));
    // This schedule is enabled and due by interval, and it is in the file before the store starts,
    // so the first check has something to run.
    AgentSchedule due = workerSchedule(QStringLiteral("go"));
    due.scheduleType = ScheduleType::interval(5);
    due.isEnabled = true;
    writeHomeFile(QStringLiteral(".claude/schedules.json"), AgentSchedule::encodeList({due}));

    AppState& state = startStore(AppState::CatalogueLoad::InBackground);
    EXPECT_TRUE(state.schedules().executionHistory().isEmpty()) << "nothing is tried before the agents are known";
    // The order matters: the agents must have arrived before the check can start a run, and only
    // then is there a launch to finish.
    finishCatalogueLoads(state);
    finishLaunches(state);
    ASSERT_EQ(state.schedules().executionHistory().size(), 1);
    EXPECT_EQ(state.schedules().executionHistory().first().status, ScheduleExecution::ExecutionStatus::Success);
    // A start held up by the background load still counts as an ordinary run and not as a
    // catch-up.
    EXPECT_FALSE(state.schedules().executionHistory().first().isCatchUp);
    EXPECT_EQ(state.sessionTabs().activeSessions().size(), 1);

    // The catch-up follows the first check and finds nothing more to do.
    m_clock.advance(ScheduleManager::kCatchUpDelay);
    finishLaunches(state);
    EXPECT_EQ(state.schedules().executionHistory().size(), 1);
}

TEST_F(AppStateSchedulesTest, TheScheduleFilesReadOnAWorkerFillTheListWhenTheyArrive)
{
    const AgentSchedule stored = workerSchedule(QStringLiteral("later"));
    writeHomeFile(QStringLiteral(".claude/schedules.json"), AgentSchedule::encodeList({stored}));

    AppState& state = startStore(AppState::CatalogueLoad::InBackground);
    // The spy is attached after the store was started and still sees the change, because the
    // reading is delivered later through the event loop.
    QSignalSpy changed(&state.schedules(), &ScheduleReader::schedulesChanged);
    EXPECT_TRUE(state.schedules().schedules().isEmpty()) << "the reading arrives on the event loop, after the constructor";
    finishCatalogueLoads(state);
    ASSERT_EQ(state.schedules().schedules().size(), 1);
    EXPECT_EQ(state.schedules().schedules().first().prompt, QStringLiteral("later"));
    // One signal for the whole reading; listeners are not told of a change that brought nothing
    // new.
    EXPECT_EQ(changed.count(), 1);
}

TEST_F(AppStateSchedulesTest, ARefusedWriteOfTheSchedulesFileIsToldInTheWindow)
{
    AppState& state = startStore();
    const QString path = ScheduleManager::userSchedulesPath();
    QDir().mkpath(QFileInfo(path).path());
    // A named pipe now stands where the regular file belongs, and the save is expected to be
    // refused. It is placed after the store has started, so the start-up reading does not meet it.
    ASSERT_TRUE(placeNonRegularFile(NonRegularFile::Fifo, path));
    state.scheduleActions().addSchedule(workerSchedule(QStringLiteral("go")));
    // The outcome of the write is known only after it has finished, so the notices are read after
    // this call.
    state.scheduleActions().finishWrites();
    const QStringList notices = state.fileNotices().notices();
    // Exactly one notice must begin with this text and path. Only the beginning is compared, which
    // leaves the rest of the message free to vary, and a failure prints the full list.
    EXPECT_EQ(std::count_if(notices.begin(), notices.end(),
                            [&path](const QString& notice) {
                                return notice.startsWith(QStringLiteral("The schedules could not be saved to ") + path);
                            }),
              1)
        << notices.join(QLatin1Char('\n')).toStdString();
}
