/*
 * Checks the state the process manager keeps for each session, using fake terminals and fake
 * children so that nothing depends on real processes. A test starts a session, plays the
 * terminal's part by calling its callbacks for output, prompts, resume lines and exits, or applies
 * a status hook, and then reads the status, times, reports and log. settle() after a callback lets
 * follow-up work run before the checks. Time moves by m_clock.advance, which makes limits testable
 * to the millisecond. Much of the file is about turns: a prompt or a hook opens one, and silence,
 * a hook, a stop or an exit ends it.
 */
#include "LaunchReceipt.h"
#include "ProcessManagerFixture.h"
#include "SharedSettingKeys.h"
#include "ShellCommandLine.h"
#include "TranscriptLocator.h"
#include "UuidText.h"

#include <QSignalSpy>

#include <csignal>
#include <functional>

namespace {

// One onStatusChanged call, kept in the order of arrival.
struct StatusReport {
    QUuid sessionId;
    AgentProcessStatus status;
};

// Both have the form of a UUID, because a resume line whose value lacks that form is ignored. They
// differ so that a test can tell which of two candidates was taken.
const QString kResumeId = QStringLiteral("0b7e3c52-4f0d-4c2e-9d5a-7a1f00c0ffee");
const QString kLaterResumeId = QStringLiteral("5d1f9a20-1b2c-4d3e-8f40-123456789abc");

}  // namespace

class AgentSessionStateTest : public ProcessManagerFixture {
protected:
    // Collects status reports only; tests that need another callback set it themselves. The
    // callback belongs to this m_manager, so a test that replaces the manager gets no reports from
    // the new one.
    void SetUp() override
    {
        ProcessManagerFixture::SetUp();
        m_manager->onStatusChanged = [this](const QUuid& sessionId, const AgentProcessStatus& status) {
            m_reports.push_back({sessionId, status});
        };
    }

    // The cast is unchecked and relies on the manager having been set up with fake terminals.
    // After a removal the view is null, and so is the result.
    FakeSessionTerminal* terminalOf(const QUuid& sessionId) const
    {
        return static_cast<FakeSessionTerminal*>(m_manager->terminalView(sessionId));
    }
    AgentProcess* record(const QUuid& sessionId) const { return m_manager->process(sessionId); }
    // Plays one arrival of output. The callback stamps the time at once; settle runs whatever was
    // queued behind it.
    void output(const QUuid& sessionId)
    {
        terminalOf(sessionId)->onDataReceived();
        settle();
    }

    std::vector<StatusReport> m_reports;
};

TEST_F(AgentSessionStateTest, LaunchRunsTheToolThroughTheLoginShellWithTheSessionsEnvironment)
{
    // The settings are written before the start because the terminal is configured at launch. A
    // font size of 0 is not used as it stands: the terminal is expected to get 13.
    Settings::shared().setValue(SharedSettingKeys::terminalFontSize, 0.0);
    Settings::shared().setValue(SharedSettingKeys::terminalCursorStyle, QStringLiteral("bar"));
    Agent reviewer = agent(QStringLiteral("--verbose --debug"));
    const QUuid sessionId = start(reviewer);

    FakeSessionTerminal* terminal = terminalOf(sessionId);
    ASSERT_TRUE(terminal);
    FakePtyProcess* child = childOf(sessionId);
    ASSERT_EQ(child->launches.size(), 1u);
    const PtyProcess::Launch& launch = child->launches.front();
    EXPECT_EQ(launch.program, QStringLiteral("/bin/bash"));
    ASSERT_EQ(launch.arguments.size(), 3);
    // The shell runs as a login shell and takes the whole command line as the single argument
    // after -c, hence three arguments.
    EXPECT_EQ(launch.arguments.mid(0, 2), (QStringList{QStringLiteral("-l"), QStringLiteral("-c")}));
    // The path is expected as a quoted shell word. The blank added after it below keeps a longer
    // program name from matching.
    const QString tool = ShellCommandLine::quoteWord(fixturesBinDirectory() + QStringLiteral("/claude"));
    // First the step that writes the launch receipt, then the tool with its arguments and the agent's flags.
    EXPECT_TRUE(launch.arguments[2].startsWith(LaunchReceipt::commandLine(tool + QLatin1Char(' '))))
        << launch.arguments[2].toStdString();
    // The agent's flags are split into words and quoted one by one: "--verbose --debug" becomes
    // two words.
    EXPECT_TRUE(launch.arguments[2].endsWith(QStringLiteral(" \"--verbose\" \"--debug\""))) << launch.arguments[2].toStdString();
    EXPECT_TRUE(launch.environment.last().startsWith(LaunchReceipt::variableName + QLatin1Char('=')));
    EXPECT_EQ(launch.workingDirectory, m_project);
    EXPECT_TRUE(launch.environment.contains(QStringLiteral("BRINDLOW_SESSION_ID=") + UuidText::format(sessionId)));
    EXPECT_TRUE(launch.environment.contains(QStringLiteral("BRINDLOW_AGENT_NAME=reviewer")));
    EXPECT_TRUE(launch.environment.contains(QStringLiteral("HOME=") + home()));

    // A single entry shows that the size was set once and not corrected afterwards.
    EXPECT_EQ(terminal->fontSizes, std::vector<double>{13.0});
    EXPECT_EQ(terminal->scrollbackLines, 10000);
    EXPECT_EQ(terminal->cursorStyle, TerminalCursorStyleSetting::Bar);
    EXPECT_TRUE(terminal->theme);

    AgentProcess* process = record(sessionId);
    ASSERT_TRUE(process);
    // The record has an id of its own, so lookups in the manager need the session id and not
    // process->id().
    EXPECT_NE(process->id(), sessionId);
    EXPECT_EQ(process->agentId(), reviewer.id);
    // The process id given by the fake child, which also appears in the log lines.
    EXPECT_EQ(process->pid(), 4242);
    EXPECT_EQ(process->status(), AgentProcessStatus::running());
    EXPECT_EQ(process->startedAt(), m_clock.now());
    // Output is stamped on the monotonic clock and interaction on the wall clock. Both are set at
    // launch, before any output, so silence counts from the start even for a session that prints
    // nothing.
    EXPECT_EQ(m_manager->lastDataReceived(sessionId), m_clock.monotonicNow());
    EXPECT_EQ(m_manager->lastInteraction(sessionId), m_clock.now());
    EXPECT_FALSE(m_manager->expectingResponse(sessionId));
    EXPECT_TRUE(m_manager->isIdleTimerActive());
    EXPECT_EQ(diagnosticsLines(),
              QStringList{QStringLiteral("start via start(agent:memoryContext:memoryDbPath:provider:) session=%1 pid=4242")
                              .arg(UuidText::format(sessionId))});

    // "beam" is not a known style, so the terminal is given none, while the valid size 15.5 passes
    // through unchanged.
    Settings::shared().setValue(SharedSettingKeys::terminalCursorStyle, QStringLiteral("beam"));
    Settings::shared().setValue(SharedSettingKeys::terminalFontSize, 15.5);
    FakeSessionTerminal* second = terminalOf(start(CLIProviderType::Codex));
    EXPECT_FALSE(second->cursorStyle);
    EXPECT_EQ(second->fontSizes, std::vector<double>{15.5});
}

TEST_F(AgentSessionStateTest, TheConcurrencyLimitCountsEverySessionThatIsNotStopped)
{
    // An absent limit means that the setting is removed; startsAllowed counts the successes out of
    // three attempts.
    struct Case {
        std::optional<int> limit;
        int startsAllowed;
    };
    // No setting, 0 and -1 all mean no limit, so the three starts succeed. With a limit of 2 the
    // third is refused.
    for (const Case& testCase : {Case{std::nullopt, 3}, Case{0, 3}, Case{-1, 3}, Case{2, 2}}) {
        // A new manager for each case, so that sessions of the previous case do not count. It has
        // to be given the screens and the fake terminals again.
        m_manager = std::make_unique<AgentProcessManager>(m_clock, *m_log);
        m_manager->setScreens(&m_screens);
        useFakeTerminals();
        // Emptied so that index 0 is the first attempt of this case.
        m_fakes.clear();
        if (testCase.limit)
            Settings::shared().setValue(SharedSettingKeys::maxConcurrentAgents, *testCase.limit);
        else
            Settings::shared().remove(QLatin1String(SharedSettingKeys::maxConcurrentAgents.name));
        int refused = 0;
        for (int attempt = 0; attempt < 3; ++attempt) {
            const AgentProcessManager::LaunchResult result = m_manager->start(agent(), std::nullopt, std::nullopt,
                                                                              CLIProviderType::Claude);
            if (!result.ok()) {
                EXPECT_EQ(result.error(),
                          QStringLiteral("Maximum number of concurrent agents reached. Stop an existing session or "
                                         "increase the limit in Settings."));
                ++refused;
            }
        }
        // Only labels failure messages: -99 marks the removed setting and is not one of the limits
        // tried.
        const int limitText = testCase.limit.value_or(-99);
        EXPECT_EQ(refused, 3 - testCase.startsAllowed) << limitText;
        EXPECT_EQ(m_manager->processes().size(), testCase.startsAllowed) << limitText;
        EXPECT_EQ(m_manager->terminalViewSessionIds().size(), testCase.startsAllowed) << limitText;
        // A refused launch made a terminal, then discarded it without starting anything in it.
        ASSERT_EQ(int(m_fakes.size()), 3) << limitText;
        // An entry turns null when its terminal is destroyed. With a limit of 2, indexes 0 and 1
        // stay alive and index 2, the refused attempt, is null.
        for (int index = 0; index < 3; ++index) {
            const bool refusedHere = index >= testCase.startsAllowed;
            EXPECT_EQ(m_fakes[index].isNull(), refusedHere) << limitText;
        }
    }
}

TEST_F(AgentSessionStateTest, WaitingAndBackgroundSessionsCountAgainstTheLimitAndStoppedOnesDoNot)
{
    Settings::shared().setValue(SharedSettingKeys::maxConcurrentAgents, 2);
    const QUuid first = start();
    const QUuid second = start();
    // A "Stop" hook with task names puts the session in the background; one without names makes it
    // wait. Neither state is stopped, so both sessions fill the limit of 2.
    m_manager->applyStatusHook(first, QStringLiteral("Stop"), std::nullopt, QStringList{QStringLiteral("build")});
    m_manager->applyStatusHook(second, QStringLiteral("Stop"), std::nullopt, std::nullopt);
    ASSERT_EQ(m_manager->status(first), AgentProcessStatus::background());
    ASSERT_EQ(m_manager->status(second), AgentProcessStatus::waitingForInput());

    const auto refused = m_manager->start(agent(), std::nullopt, std::nullopt, CLIProviderType::Codex);
    ASSERT_TRUE(!refused.ok());
    EXPECT_EQ(refused.reason().kind, ProcessManagerError::Kind::ConcurrencyLimitReached);

    // The place is free as soon as stop returns; the child's exit has not been reported at this
    // point.
    m_manager->stop(first, QStringLiteral("closeTab"));
    EXPECT_TRUE((m_manager->start(agent(), std::nullopt, std::nullopt, CLIProviderType::Codex)).ok());
}

TEST_F(AgentSessionStateTest, SilenceEndsATurnOnceAtTheThresholdAndMarksUnseenSessionsUnread)
{
    const QUuid unseen = start();
    const QUuid shown = start();
    // Marks this session as the one on screen, which is why it is not unread when its turn ends.
    m_manager->setViewingSessionIds({shown});
    output(unseen);
    output(shown);

    // Both sessions last had output when the clock stood at 0. At 2000 ms nothing has changed; the
    // threshold is reached at 3000 ms.
    m_clock.advance(2000);
    EXPECT_EQ(m_manager->status(unseen), AgentProcessStatus::running());
    EXPECT_TRUE(m_reports.empty());

    m_clock.advance(1000);
    EXPECT_EQ(m_manager->status(unseen), AgentProcessStatus::waitingForInput());
    EXPECT_EQ(m_manager->status(shown), AgentProcessStatus::waitingForInput());
    // One report for each session, and the further ten seconds of silence add none.
    ASSERT_EQ(m_reports.size(), 2u);
    EXPECT_EQ(m_reports[0].status, AgentProcessStatus::waitingForInput());
    EXPECT_TRUE(record(unseen)->hasUnreadOutput());
    EXPECT_FALSE(record(shown)->hasUnreadOutput());

    m_clock.advance(10000);
    EXPECT_EQ(m_reports.size(), 2u);

    // Output after the turn ended does not start a new one.
    output(unseen);
    m_clock.advance(3000);
    EXPECT_EQ(m_manager->status(unseen), AgentProcessStatus::waitingForInput());
    EXPECT_EQ(m_reports.size(), 2u);
}

TEST_F(AgentSessionStateTest, APromptStartsATurnThatEndsAfterTheAnswerGoesQuiet)
{
    const QUuid sessionId = start();
    // Silence ends the turn that the launch opened. This is the first of the two reports counted
    // below.
    m_clock.advance(3000);
    ASSERT_EQ(m_manager->status(sessionId), AgentProcessStatus::waitingForInput());

    terminalOf(sessionId)->onPromptSubmitted(QStringLiteral("fix the build"));
    settle();
    EXPECT_EQ(m_manager->status(sessionId), AgentProcessStatus::running());
    EXPECT_TRUE(m_manager->expectingResponse(sessionId));
    EXPECT_EQ(m_manager->lastUserPrompt(sessionId), QStringLiteral("fix the build"));
    EXPECT_EQ(m_manager->lastInteraction(sessionId), m_clock.now());

    // Silence counts from the latest output, not from the prompt. With the prompt at 3000 ms and
    // output at 5000, the session still runs at 7000, although the prompt is 4000 ms old, and
    // waits at 8000.
    m_clock.advance(2000);
    output(sessionId);
    m_clock.advance(2000);
    EXPECT_EQ(m_manager->status(sessionId), AgentProcessStatus::running());
    m_clock.advance(1000);
    EXPECT_EQ(m_manager->status(sessionId), AgentProcessStatus::waitingForInput());
    EXPECT_FALSE(m_manager->expectingResponse(sessionId));
    // Both reports are ends of turns; the prompt's change to running was not reported.
    EXPECT_EQ(m_reports.size(), 2u);

    // An empty prompt keeps the last one; a stopped session takes no prompt.
    m_manager->handlePromptSubmitted(sessionId, QString());
    EXPECT_EQ(m_manager->lastUserPrompt(sessionId), QStringLiteral("fix the build"));
    // No exit is played after this stop, so the status stays stopped() without a code, and the
    // ignored prompt must not set it back to running.
    m_manager->stop(sessionId, QStringLiteral("closeTab"));
    m_manager->handlePromptSubmitted(sessionId, QStringLiteral("ignored"));
    EXPECT_EQ(m_manager->lastUserPrompt(sessionId), QStringLiteral("fix the build"));
    EXPECT_EQ(m_manager->status(sessionId), AgentProcessStatus::stopped());
}

TEST_F(AgentSessionStateTest, StatusHooksDriveTheTurnsOfSessionsThatReportThem)
{
    const QUuid sessionId = start();
    AgentProcess* process = record(sessionId);
    // Short form for applyStatusHook. The tasks come before the notification here but after it in
    // the call, because most calls in this test need only the tasks.
    auto hook = [&](const char* event, std::optional<QStringList> tasks = std::nullopt,
                    std::optional<QString> notification = std::nullopt) {
        m_manager->applyStatusHook(sessionId, QString::fromLatin1(event), notification, tasks);
    };

    // A session that reported a hook falls back on silence only after 30 s.
    hook("PreToolUse");
    EXPECT_TRUE(m_manager->hookReported(sessionId));
    EXPECT_TRUE(m_manager->expectingResponse(sessionId));
    // 20 s is far past the 3000 ms that end the turn of a session without hooks.
    m_clock.advance(20000);
    EXPECT_EQ(process->status(), AgentProcessStatus::running());
    m_clock.advance(10000);
    EXPECT_EQ(process->status(), AgentProcessStatus::waitingForInput());
    ASSERT_EQ(m_reports.size(), 1u);

    // The session is already waiting. A "Stop" that names open tasks still moves it to the
    // background and reports that.
    hook("Stop", QStringList{QStringLiteral("tests"), QStringLiteral("lint")});
    EXPECT_EQ(process->status(), AgentProcessStatus::background());
    EXPECT_EQ(process->backgroundTasks(), (QStringList{QStringLiteral("tests"), QStringLiteral("lint")}));
    EXPECT_EQ(m_reports.size(), 2u);
    EXPECT_EQ(m_reports.back().status, AgentProcessStatus::background());
    // Silence does not end the background state: 60 s is twice the longer threshold.
    m_clock.advance(60000);
    EXPECT_EQ(process->status(), AgentProcessStatus::background());

    // A prompt keeps the task names; the next turn-activity hook empties them.
    m_manager->handlePromptSubmitted(sessionId, QStringLiteral("next"));
    EXPECT_EQ(process->status(), AgentProcessStatus::running());
    EXPECT_EQ(process->backgroundTasks().size(), 2);
    // Kept because the hook follows 500 ms later and must not move the time of the last
    // interaction, which stays that of the prompt.
    const QDateTime promptTime = m_clock.now();
    m_clock.advance(500);
    hook("UserPromptSubmit");
    EXPECT_TRUE(process->backgroundTasks().isEmpty());
    EXPECT_EQ(m_manager->lastInteraction(sessionId), promptTime);

    // "Notification" while running: waiting, unread, but no report; while waiting: nothing.
    hook("Notification", std::nullopt, QStringLiteral("permission_prompt"));
    EXPECT_EQ(process->status(), AgentProcessStatus::waitingForInput());
    EXPECT_FALSE(m_manager->expectingResponse(sessionId));
    EXPECT_TRUE(process->hasUnreadOutput());
    EXPECT_EQ(m_reports.size(), 2u);
    // Cleared by hand so that a second "Notification" would show if it set the mark again.
    process->setHasUnreadOutput(false);
    hook("Notification");
    EXPECT_FALSE(process->hasUnreadOutput());

    // "Stop" reports again even without a change; "StopFailure" empties the tasks.
    hook("Stop");
    // The count so far is one for the silence, one for the background state and one for this
    // "Stop". The next "Stop" and the "StopFailure" bring it to five.
    EXPECT_EQ(m_reports.size(), 3u);
    hook("Stop", QStringList{QStringLiteral("watch")});
    hook("StopFailure");
    EXPECT_EQ(process->status(), AgentProcessStatus::waitingForInput());
    EXPECT_TRUE(process->backgroundTasks().isEmpty());
    EXPECT_EQ(m_reports.size(), 5u);

    // This event changes neither the status nor the number of reports.
    hook("SubagentStop");
    EXPECT_EQ(process->status(), AgentProcessStatus::waitingForInput());
    EXPECT_EQ(m_reports.size(), 5u);
}

TEST_F(AgentSessionStateTest, HooksOfStoppedOrUnknownSessionsAreIgnoredAndUnknownEventsOnlyLengthenTheThreshold)
{
    const QUuid quiet = start();
    const QUuid stopped = start();
    // A hook can arrive after the stop. It must neither revive the session nor mark it as one that
    // reports hooks.
    m_manager->stop(stopped, QStringLiteral("closeTab"));
    m_manager->applyStatusHook(stopped, QStringLiteral("UserPromptSubmit"), std::nullopt, std::nullopt);
    m_manager->applyStatusHook(QUuid::createUuid(), QStringLiteral("Stop"), std::nullopt, std::nullopt);
    EXPECT_FALSE(m_manager->hookReported(stopped));
    EXPECT_EQ(m_manager->status(stopped), AgentProcessStatus::stopped());

    // "SessionStart" changes no status, but from now on the session counts as one with hooks. So
    // 3000 ms of silence no longer end its turn, while 3000 + 27000 = 30000 ms do.
    m_manager->applyStatusHook(quiet, QStringLiteral("SessionStart"), std::nullopt, std::nullopt);
    EXPECT_EQ(m_manager->status(quiet), AgentProcessStatus::running());
    m_clock.advance(3000);
    EXPECT_EQ(m_manager->status(quiet), AgentProcessStatus::running());
    m_clock.advance(27000);
    EXPECT_EQ(m_manager->status(quiet), AgentProcessStatus::waitingForInput());
}

TEST_F(AgentSessionStateTest, TheIdleCheckStopsWhenNoSessionIsLiveAndTheNextLaunchStartsItAgain)
{
    // Counts the changes of the check: on with the first start, nothing for the second, off once
    // both sessions are stopped, on again with the next start, which makes three.
    QSignalSpy timer(m_manager.get(), &AgentProcessManager::idleTimerChanged);
    const QUuid sessionId = start();
    EXPECT_TRUE(m_manager->isIdleTimerActive());
    start();
    EXPECT_EQ(timer.count(), 1);

    // keys() returns a list of its own, so the loop does not depend on what stop does to the
    // records.
    for (const QUuid& id : m_manager->processes().keys())
        m_manager->stop(id, QStringLiteral("closeTab"));
    m_clock.advance(1000);
    EXPECT_FALSE(m_manager->isIdleTimerActive());
    EXPECT_EQ(m_clock.pendingCount(), 2);  // the two probes' first waits

    start();
    EXPECT_TRUE(m_manager->isIdleTimerActive());
    EXPECT_EQ(timer.count(), 3);
    EXPECT_FALSE(m_manager->isRunning(sessionId));
}

TEST_F(AgentSessionStateTest, TheIdleCheckIsOneWakeUpAndOnlyWhileATurnIsOpen)
{
    // Manual sessions leave no probe waiting on the clock, so pendingCount shows the idle check
    // alone: one wake-up for two sessions.
    const QUuid sessionId = (m_manager->startManual(QStringLiteral("true"), m_project)).value();
    (m_manager->startManual(QStringLiteral("true"), m_project)).value();
    EXPECT_TRUE(m_manager->isIdleTimerActive());
    EXPECT_EQ(m_clock.pendingCount(), 1);

    m_clock.advance(3000);
    ASSERT_EQ(m_manager->status(sessionId), AgentProcessStatus::waitingForInput());
    // Nothing is left that silence could change: nothing waits on the clock, output included.
    EXPECT_FALSE(m_manager->isIdleTimerActive());
    EXPECT_EQ(m_clock.pendingCount(), 0);
    output(sessionId);
    EXPECT_EQ(m_clock.pendingCount(), 0);

    // Each opener finds the session waiting and leaves it waiting, so the second one starts from
    // the same state as the first.
    const std::pair<const char*, std::function<void()>> turnOpeners[] = {
        {"prompt", [&] { m_manager->handlePromptSubmitted(sessionId, QStringLiteral("go on")); }},
        {"hook", [&] {
             m_manager->applyStatusHook(sessionId, QStringLiteral("PreToolUse"), std::nullopt, std::nullopt);
         }},
    };
    for (const auto& [opener, openTurn] : turnOpeners) {
        openTurn();
        EXPECT_EQ(m_manager->status(sessionId), AgentProcessStatus::running()) << opener;
        EXPECT_TRUE(m_manager->isIdleTimerActive()) << opener;
        EXPECT_EQ(m_clock.pendingCount(), 1) << opener;
        // Long enough for both thresholds: 3000 ms after the prompt, and 30000 ms once the hook
        // has been reported.
        m_clock.advance(31000);
        EXPECT_EQ(m_manager->status(sessionId), AgentProcessStatus::waitingForInput()) << opener;
        EXPECT_FALSE(m_manager->isIdleTimerActive()) << opener;
        EXPECT_EQ(m_clock.pendingCount(), 0) << opener;
    }
}

TEST_F(AgentSessionStateTest, OutputIsStampedAtOnceOnTheMonotonicClock)
{
    const QUuid sessionId = start();
    // Moves the clock away from the launch, whose stamp would otherwise satisfy the comparison
    // without any output.
    m_clock.advance(1500);
    // No later task: the stamp is there before the event loop runs again.
    terminalOf(sessionId)->onDataReceived();
    EXPECT_EQ(m_manager->lastDataReceived(sessionId), m_clock.monotonicNow());
}

TEST_F(AgentSessionStateTest, StopSignalsTheWholeGroupOnceAndTheLaterExitCarriesTheStatus)
{
    std::vector<std::optional<QString>> texts;
    std::vector<std::optional<QUuid>> agents;
    m_manager->onSessionTerminated = [&](const QUuid&, const std::optional<QString>& text, const std::optional<QUuid>& agentId) {
        texts.push_back(text);
        agents.push_back(agentId);
    };
    const Agent reviewer = agent();
    const QUuid sessionId = start(reviewer);
    // Brings the session to waiting first, so the stop is shown to work from that state as well as
    // from running.
    m_clock.advance(3000);
    ASSERT_EQ(m_manager->status(sessionId), AgentProcessStatus::waitingForInput());
    FakeSessionTerminal* terminal = terminalOf(sessionId);
    FakePtyProcess* child = childOf(sessionId);
    terminal->text = QStringLiteral("bye\n");

    EXPECT_TRUE(m_manager->isRunning(sessionId));
    m_manager->stop(sessionId, QStringLiteral("closeTab"));
    // The signal goes to the process group, so that processes the tool started get it too.
    EXPECT_EQ(child->sentSignals, std::vector<int>{SIGTERM});
    EXPECT_EQ(child->signalTargets, std::vector<PtyProcess::SignalTarget>{PtyProcess::SignalTarget::ProcessGroup});
    EXPECT_EQ(m_manager->status(sessionId), AgentProcessStatus::stopped());
    EXPECT_EQ(record(sessionId)->stoppedAt(), m_clock.now());
    // stop drops the output stamp at once, while the record and the terminal stay.
    EXPECT_FALSE(m_manager->lastDataReceived(sessionId).has_value());
    EXPECT_FALSE(m_manager->isRunning(sessionId));

    // A second stop sends no signal, and the three log lines at the end show that it is not logged
    // either.
    m_manager->stop(sessionId, QStringLiteral("again"));
    EXPECT_EQ(child->sentSignals.size(), 1u);

    // Sets the exit apart from the stop, so that the check of stoppedAt below shows it moving on
    // to the time of the exit.
    m_clock.advance(700);
    terminal->onProcessTerminated(SIGTERM);
    settle();
    // A wait status equal to the bare signal number means that the signal ended the process; an
    // exit code would be shifted by eight bits.
    EXPECT_EQ(m_manager->status(sessionId), AgentProcessStatus::stopped(SIGTERM));
    EXPECT_EQ(record(sessionId)->stoppedAt(), m_clock.now());
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0], QStringLiteral("bye\n"));
    EXPECT_EQ(agents[0], reviewer.id);
    EXPECT_TRUE(m_manager->terminalView(sessionId));

    const QString session = UuidText::format(sessionId);
    const QStringList lines = diagnosticsLines();
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[1], QStringLiteral("SIGTERM (reason: closeTab) session=%1 pid=4242").arg(session));
    EXPECT_EQ(lines[2], QStringLiteral("terminated (after stop) session=%1 pid=4242 ").arg(session)
                            + SessionDiagnosticsLog::describeExitCode(SIGTERM));
}

TEST_F(AgentSessionStateTest, AStoppedChildIsHungUpAMomentLaterWhileItsTerminalLasts)
{
    const QUuid kept = start();
    const QUuid closed = start();
    // This child stays alive throughout, so a plain pointer will do. The closed session's terminal
    // is destroyed during the test and needs a guarded pointer, which turns null.
    FakePtyProcess* keptChild = childOf(kept);
    const QPointer<FakeSessionTerminal> closedTerminal = terminalOf(closed);

    m_manager->stop(kept, QStringLiteral("closeTab"));
    m_manager->stop(closed, QStringLiteral("closeTab(shell)"));
    m_manager->removeProcess(closed);
    settle();
    ASSERT_FALSE(closedTerminal) << "its terminal is gone with the tab";
    EXPECT_EQ(keptChild->hangUps, 0) << "the stop signal comes alone";

    // One millisecond short of the delay there is no hang-up yet.
    m_clock.advance(AgentProcessManager::stopHangUpDelay.count() - 1);
    EXPECT_EQ(keptChild->hangUps, 0);
    // The moment also passes for the closed session, whose terminal no longer exists, and must do
    // no harm there.
    m_clock.advance(1);
    EXPECT_EQ(keptChild->hangUps, 1);
    EXPECT_EQ(keptChild->sentSignals, std::vector<int>{SIGTERM});
    // A second full delay shows that the hang-up is not repeated.
    m_clock.advance(AgentProcessManager::stopHangUpDelay);
    EXPECT_EQ(keptChild->hangUps, 1);
}

TEST_F(AgentSessionStateTest, ASpontaneousExitIsRecordedAndARecordWithoutProcessIsNeverSignalled)
{
    int terminations = 0;
    m_manager->onSessionTerminated = [&](const QUuid&, const std::optional<QString>&, const std::optional<QUuid>&) {
        ++terminations;
    };
    const QUuid exiting = start();
    // 256 is 1 << 8, the wait status of exit code 1, as the log line below spells out.
    terminalOf(exiting)->onProcessTerminated(256);
    settle();
    EXPECT_EQ(m_manager->status(exiting), AgentProcessStatus::stopped(256));
    EXPECT_EQ(terminations, 1);

    // A reopened history entry: registered with process id 0 and no terminal.
    const QUuid reopened = QUuid::createUuid();
    m_manager->registerProcess(reopened, new AgentProcess(QUuid::createUuid()));
    // For kill, process id 0 means the caller's own process group, so a signal sent for this
    // record would hit the test itself. The session is only marked as stopped.
    m_manager->stop(reopened, QStringLiteral("closeTab"));
    EXPECT_EQ(m_manager->status(reopened), AgentProcessStatus::stopped());

    const QStringList lines = diagnosticsLines();
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[1], QStringLiteral("terminated (SPONTANEOUS) session=%1 pid=4242 raw 256 = exit 1")
                            .arg(UuidText::format(exiting)));
    // The request is logged with its reason even though there was no process to signal.
    EXPECT_EQ(lines[2], QStringLiteral("SIGTERM (reason: closeTab) session=%1 pid=0").arg(UuidText::format(reopened)));
}

TEST_F(AgentSessionStateTest, RemovalForgetsEverythingWithoutSignallingAndLaterExitsAreDropped)
{
    int terminations = 0;
    m_manager->onSessionTerminated = [&](const QUuid&, const std::optional<QString>&, const std::optional<QUuid>&) {
        ++terminations;
    };
    const QUuid sessionId = start();
    m_manager->handlePromptSubmitted(sessionId, QStringLiteral("hello"));
    m_manager->applyStatusHook(sessionId, QStringLiteral("PreToolUse"), std::nullopt, std::nullopt);
    // Guarded pointers, because the terminal is destroyed in the course of the removal and its end
    // is checked below.
    QPointer<FakeSessionTerminal> terminal = terminalOf(sessionId);
    QPointer<FakePtyProcess> child = childOf(sessionId);
    // Copied before the removal detaches the terminal, so that the test can still play output and
    // an exit that arrive late.
    const auto exit = terminal->onProcessTerminated;
    const auto output = terminal->onDataReceived;
    // Created after the prompt and the hook, so they count only the signals that the removal
    // sends.
    QSignalSpy interactions(m_manager.get(), &AgentProcessManager::lastInteractionChanged);
    QSignalSpy prompts(m_manager.get(), &AgentProcessManager::lastUserPromptChanged);

    m_manager->removeProcess(sessionId);
    EXPECT_EQ(interactions.count(), 1) << "the session list hears that the session's times are gone";
    EXPECT_EQ(prompts.count(), 1);
    EXPECT_TRUE(terminal->detached);
    // Removal sends no signal although the child has not ended, which the log line records as
    // stillActive=true.
    EXPECT_TRUE(child->sentSignals.empty());
    EXPECT_FALSE(m_manager->process(sessionId));
    EXPECT_FALSE(m_manager->terminalView(sessionId));
    EXPECT_FALSE(m_manager->lastDataReceived(sessionId).has_value());
    EXPECT_FALSE(m_manager->lastInteraction(sessionId).has_value());
    EXPECT_FALSE(m_manager->expectingResponse(sessionId));
    EXPECT_FALSE(m_manager->lastUserPrompt(sessionId).has_value());
    EXPECT_FALSE(m_manager->hookReported(sessionId));
    // An id the manager does not know reads as stopped() without an exit status.
    EXPECT_EQ(m_manager->status(sessionId), AgentProcessStatus::stopped());
    EXPECT_FALSE(m_manager->isRunning(sessionId));

    // Output the terminal still delivers brings back no bookkeeping for the forgotten session.
    output();
    EXPECT_FALSE(m_manager->lastDataReceived(sessionId).has_value());
    exit(0);
    settle();
    EXPECT_EQ(terminations, 0);
    // The terminal was still there right after removeProcess, where detached was read; by now it
    // has been destroyed.
    EXPECT_TRUE(terminal.isNull());
    const QStringList lines = diagnosticsLines();
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[1], QStringLiteral("removeProcess session=%1 pid=4242 stillActive=true").arg(UuidText::format(sessionId)));

    // Forgetting an unknown session logs nothing.
    m_manager->removeProcess(QUuid::createUuid());
    EXPECT_EQ(diagnosticsLines().size(), 2);
}

TEST_F(AgentSessionStateTest, AClosedSessionIsForgottenAfterTheDelay)
{
    const QUuid sessionId = start();
    // No exit is played here, so the delay alone removes the record: a child that does not report
    // its end cannot keep it.
    m_manager->stop(sessionId, QStringLiteral("closeTab"));
    m_manager->removeProcessLater(sessionId);
    m_clock.advance(2999);
    EXPECT_TRUE(m_manager->process(sessionId));
    m_clock.advance(1);
    EXPECT_FALSE(m_manager->process(sessionId));
}

TEST_F(AgentSessionStateTest, TheResumeLineInTheOutputGivesTheIdentifierOnce)
{
    std::vector<QString> detected;
    m_manager->onResumeIdDetected = [&](const QUuid&, const QString& resumeId) { detected.push_back(resumeId); };
    const QUuid sessionId = start();
    FakeSessionTerminal* terminal = terminalOf(sessionId);

    // Text after "--resume" that does not have the form of an identifier is passed over, so a
    // shell expression printed on the screen is not stored.
    terminal->text = QStringLiteral("claude --resume \"$(touch /tmp/x)\"\n");
    terminal->onResumeLineDetected();
    settle();
    EXPECT_FALSE(record(sessionId)->claudeResumeId());

    // Of two resume lines in the text, the last one counts.
    terminal->text = QStringLiteral("claude --resume %1\nlater: claude --resume %2\n").arg(kResumeId, kLaterResumeId);
    terminal->onResumeLineDetected();
    settle();
    EXPECT_EQ(record(sessionId)->claudeResumeId(), kLaterResumeId);

    // Once an identifier is known it stays: a newer line with another value neither replaces it
    // nor is reported.
    terminal->text = terminal->text.value() + QStringLiteral("claude --resume %1\n").arg(kResumeId);
    terminal->onResumeLineDetected();
    settle();
    EXPECT_EQ(record(sessionId)->claudeResumeId(), kLaterResumeId);
    EXPECT_EQ(detected, std::vector<QString>{kLaterResumeId});

    // With the identifier known, the probe ends without searching.
    m_clock.advance(80000);
    EXPECT_EQ(detected.size(), 1u);
}

TEST_F(AgentSessionStateTest, AnExitWithTheResumeLineOnScreenGivesTheIdentifierBeforeTheStoreIsTold)
{
    std::optional<QString> seenByStore;
    int detections = 0;
    m_manager->onResumeIdDetected = [&](const QUuid&, const QString&) { ++detections; };
    const QUuid sessionId = start();
    // Reads the record inside the callback because the order is the point: the identifier must be
    // there when the termination is reported.
    m_manager->onSessionTerminated = [&](const QUuid& id, const std::optional<QString>&, const std::optional<QUuid>&) {
        seenByStore = m_manager->process(id)->claudeResumeId();
    };
    FakeSessionTerminal* terminal = terminalOf(sessionId);
    terminal->text = QStringLiteral("Resume this session with:\nclaude --resume %1\n").arg(kResumeId);
    terminal->onProcessTerminated(0);
    settle();
    EXPECT_EQ(seenByStore, kResumeId);
    // On this path the identifier is not reported separately; whoever handles the termination
    // finds it in the record.
    EXPECT_EQ(detections, 0);
}

TEST_F(AgentSessionStateTest, TheProbeTakesATranscriptThatNoOtherSessionHolds)
{
    std::vector<std::pair<QUuid, QString>> detected;
    m_manager->onResumeIdDetected = [&](const QUuid& id, const QString& resumeId) { detected.emplace_back(id, resumeId); };
    // This session holds kResumeId through its own output before the second session starts.
    const QUuid holder = start();
    terminalOf(holder)->text = QStringLiteral("claude --resume %1\n").arg(kResumeId);
    terminalOf(holder)->onResumeLineDetected();
    settle();
    const QUuid sessionId = start();

    const QString folder = QStringLiteral(".claude/projects/") + TranscriptLocator::claudeFolderName(m_project);
    // Neither of these two files will do: the first identifier is held by the other session, and
    // "notes" is not an identifier. The search at 3000 ms therefore leaves the session without
    // one.
    writeHomeFile(folder + QLatin1Char('/') + kResumeId + QStringLiteral(".jsonl"), "{}\n");
    writeHomeFile(folder + QStringLiteral("/notes.jsonl"), "{}\n");
    m_clock.advance(2999);
    EXPECT_FALSE(record(sessionId)->claudeResumeId());
    m_clock.advance(1);
    EXPECT_FALSE(record(sessionId)->claudeResumeId());

    writeHomeFile(folder + QLatin1Char('/') + kLaterResumeId + QStringLiteral(".jsonl"), "{}\n");
    // The probe searches again after a miss, and within these 15 s it finds the transcript that
    // nobody holds.
    m_clock.advance(15000);
    EXPECT_EQ(record(sessionId)->claudeResumeId(), kLaterResumeId);
    // The first entry is the holder's, read from its output; the second is the probe's find.
    ASSERT_EQ(detected.size(), 2u);
    EXPECT_EQ(detected[1], std::make_pair(sessionId, kLaterResumeId));
}

TEST_F(AgentSessionStateTest, ACodexSessionLearnsItsIdentifierFromTheDayFolders)
{
    const QUuid sessionId = start(CLIProviderType::Codex);
    EXPECT_EQ(record(sessionId)->cliProviderType(), CLIProviderType::Codex);
    // The folder follows the date of m_clock as year/month/day, and the identifier is the part of
    // the file name after the "rollout" time stamp.
    const QString day = m_clock.now().date().toString(QStringLiteral("yyyy/MM/dd"));
    writeHomeFile(QStringLiteral(".codex/sessions/") + day + QStringLiteral("/rollout-2026-01-01T10-00-00-") + kResumeId
                      + QStringLiteral(".jsonl"),
                  "{}\n");
    m_clock.advance(3000);
    EXPECT_EQ(record(sessionId)->claudeResumeId(), kResumeId);
}

TEST_F(AgentSessionStateTest, ALinkOpenedInATerminalGoesToTheStoreFirst)
{
    FakeSessionTerminal* terminal = terminalOf(start());
    // Without a handler the answer is false, so the link counts as not taken.
    EXPECT_FALSE(terminal->onOpenLink(QStringLiteral("https://example.org")));

    std::vector<QString> links;
    // The handler's answer goes back to the terminal unchanged: true for the file link, false for
    // the web link.
    m_manager->onOpenLinkRequested = [&](const QUuid&, const QString& link) {
        links.push_back(link);
        return link.startsWith(QLatin1String("file:"));
    };
    EXPECT_TRUE(terminal->onOpenLink(QStringLiteral("file:///tmp/a.txt")));
    EXPECT_FALSE(terminal->onOpenLink(QStringLiteral("https://example.org")));
    // The handler saw both links of this part, including the one it declined. The very first link
    // came before it was set and is not counted.
    EXPECT_EQ(links.size(), 2u);
}
