/*
 * Drives a session's turn through prompts, output, hooks and silence, with time moved by hand. The
 * status and background tasks live in the AgentProcess record, while the SessionTurn keeps the
 * times, the last prompt and whether a response is expected; each event gets both and answers with
 * a Change naming its effect and the fields it touched. The first test runs single events from
 * prepared states through a table. The second follows one turn from before its start until after
 * its stop.
 */
#include "AgentProcess.h"
#include "ManualRuntimeClock.h"
#include "SessionTurn.h"

#include <gtest/gtest.h>

namespace {

using Effect = SessionTurn::Effect;
using Field = SessionTurn::Field;

// One value for each kind of input the table can feed to a turn; apply() turns it into the
// matching call.
enum class Event {
    Prompt,
    Output,
    ActivityHook,
    StopHook,
    StopHookWithTasks,
    StopFailureHook,
    NotificationHook,
    OtherHook,
    Silence,
};

// The two lists differ so that a row can show whether an event kept the earlier tasks, replaced
// them with the reported ones, or cleared them.
const QStringList kEarlierTasks = {QStringLiteral("build")};
const QStringList kReportedTasks = {QStringLiteral("tests")};

SessionTurn::Change apply(Event event, SessionTurn& turn, AgentProcess& record, const ManualRuntimeClock& clock)
{
    // Leaving tasks out passes nullopt, meaning the hook reported none. A plain Stop therefore
    // ends in waiting with the list cleared, while Stop with kReportedTasks ends in background
    // with those tasks.
    const auto hook = [&](const char* name, const std::optional<QStringList>& tasks = std::nullopt) {
        return turn.applyHook(record, clock, QString::fromLatin1(name), tasks);
    };
    switch (event) {
    case Event::Prompt:
        return turn.submitPrompt(record, clock, QStringLiteral("next"));
    case Event::Output:
        // Output takes two calls: stampOutput only records the time, and resumeOnOutput decides
        // whether the output opens a turn.
        turn.stampOutput(clock.monotonicNow());
        return turn.resumeOnOutput(record, clock);
    case Event::ActivityHook:
        return hook("PreToolUse");
    case Event::StopHook:
        return hook("Stop");
    case Event::StopHookWithTasks:
        return hook("Stop", kReportedTasks);
    case Event::StopFailureHook:
        return hook("StopFailure");
    case Event::NotificationHook:
        return hook("Notification");
    case Event::OtherHook:
        return hook("SubagentStop");
    case Event::Silence:
        return turn.checkSilence(record, clock.monotonicNow());
    }
    // Reached only by a value outside the enumerators. The switch has no default, so a compiler
    // that warns about unhandled enumerators can point out a new Event without a case.
    return {};
}

}  // namespace

TEST(SessionTurnTest, EventsMoveTheTurnBetweenItsStates)
{
    // The members up to quietMs describe the state before the event, and those after event what
    // must hold once it has been applied. awaitsAfter is compared with expectingResponse().
    struct Transition {
        const char* name;
        AgentProcessStatus from;
        bool promptAwaited;
        bool hookReported;
        qint64 quietMs;  // since the last output, before the event
        Event event;
        AgentProcessStatus to;
        Effect effect;
        bool awaitsAfter;
        QStringList tasksAfter;
    };
    const auto running = AgentProcessStatus::running();
    const auto waiting = AgentProcessStatus::waitingForInput();
    const auto background = AgentProcessStatus::background();
    const auto stopped = AgentProcessStatus::stopped(0);
    // Rows in pairs pin the limits: silence ends a running turn at 2500 ms but not at 2499, and
    // once a hook has reported, at 30000 but not at 29999. Silence leaves a waiting or background
    // session alone however long it lasts. Output opens a turn only from waiting with a prompt
    // awaited, whereas a prompt opens one from waiting or background. A stopped record ignores
    // both prompts and hooks.
    const Transition transitions[] = {
        {"silence under the threshold", running, true, false, 2499, Event::Silence, running, Effect::None, true, kEarlierTasks},
        {"silence at the threshold", running, true, false, 2500, Event::Silence, waiting, Effect::TurnEnded, false, kEarlierTasks},
        {"hooks lengthen the threshold", running, false, true, 29999, Event::Silence, running, Effect::None, false, kEarlierTasks},
        {"silence at the hook threshold", running, false, true, 30000, Event::Silence, waiting, Effect::TurnEnded, false, kEarlierTasks},
        {"silence while waiting", waiting, true, false, 60000, Event::Silence, waiting, Effect::None, true, kEarlierTasks},
        {"silence in the background", background, false, false, 60000, Event::Silence, background, Effect::None, false, kEarlierTasks},
        {"output after a prompt", waiting, true, false, 0, Event::Output, running, Effect::TurnOpened, true, kEarlierTasks},
        {"output with no prompt awaited", waiting, false, false, 0, Event::Output, waiting, Effect::None, false, kEarlierTasks},
        {"output in the background", background, true, false, 0, Event::Output, background, Effect::None, true, kEarlierTasks},
        {"prompt while waiting", waiting, false, false, 0, Event::Prompt, running, Effect::TurnOpened, true, kEarlierTasks},
        {"prompt in the background", background, false, false, 0, Event::Prompt, running, Effect::TurnOpened, true, kEarlierTasks},
        {"prompt once stopped", stopped, false, false, 0, Event::Prompt, stopped, Effect::None, false, kEarlierTasks},
        {"activity hook in the background", background, false, false, 0, Event::ActivityHook, running, Effect::TurnOpened, true, {}},
        {"stop hook", running, true, false, 0, Event::StopHook, waiting, Effect::TurnEnded, false, {}},
        {"stop hook with tasks", running, true, false, 0, Event::StopHookWithTasks, background, Effect::TurnEnded, false, kReportedTasks},
        {"stop hook while waiting", waiting, false, false, 0, Event::StopHook, waiting, Effect::TurnEnded, false, {}},
        {"failed stop", running, true, false, 0, Event::StopFailureHook, waiting, Effect::TurnEnded, false, {}},
        {"notification while running", running, true, false, 0, Event::NotificationHook, waiting, Effect::InputRequested, false, kEarlierTasks},
        {"notification while waiting", waiting, true, false, 0, Event::NotificationHook, waiting, Effect::None, true, kEarlierTasks},
        {"other hook", running, true, false, 0, Event::OtherHook, running, Effect::None, true, kEarlierTasks},
        {"hook once stopped", stopped, true, false, 0, Event::StopHook, stopped, Effect::None, true, kEarlierTasks},
    };
    for (const Transition& transition : transitions) {
        SCOPED_TRACE(transition.name);
        ManualRuntimeClock clock;
        AgentProcess record(QUuid::createUuid());
        SessionTurn turn;
        // The start also stamps the time of the last output, so without any real output the
        // silence is counted from here.
        turn.start(clock, clock.now());
        if (transition.hookReported)
            turn.applyHook(record, clock, QStringLiteral("SessionStart"), std::nullopt);
        // The prompt has to come before the status is forced. A stopped record ignores prompts, so
        // the "hook once stopped" row could not otherwise begin with a response awaited.
        if (transition.promptAwaited)
            turn.submitPrompt(record, clock, QStringLiteral("first"));
        // Set after the calls above because they may change the status and the tasks themselves: a
        // prompt moves a waiting record to running, and some hooks clear the list.
        record.setStatus(transition.from);
        record.setBackgroundTasks(kEarlierTasks);
        // Last, so that the whole of quietMs lies between the start and the event. With 2500 the
        // silence check sees exactly the threshold.
        clock.advance(transition.quietMs);

        const SessionTurn::Change change = apply(transition.event, turn, record, clock);
        EXPECT_EQ(record.status(), transition.to);
        EXPECT_EQ(change.effect, transition.effect);
        EXPECT_EQ(turn.expectingResponse(), transition.awaitsAfter);
        EXPECT_EQ(record.backgroundTasks(), transition.tasksAfter);
    }
}

TEST(SessionTurnTest, TheBookkeepingFollowsTheTurns)
{
    ManualRuntimeClock clock;
    AgentProcess record(QUuid::createUuid());
    SessionTurn turn;
    // The record alone does not make a turn open; the SessionTurn must have been started too.
    EXPECT_FALSE(turn.isOpen(record)) << "no output to time a turn by before the start";
    EXPECT_EQ(turn.heldFields(), SessionTurn::Fields());

    const QDateTime started = clock.now();
    EXPECT_EQ(turn.start(clock, started).effect, Effect::TurnOpened);
    EXPECT_TRUE(turn.isOpen(record));
    EXPECT_EQ(turn.lastInteraction(), started);
    EXPECT_EQ(turn.lastDataReceived(), clock.monotonicNow());

    // Output only stamps its time; the turn started when the child did.
    clock.advance(1000);
    // One second after the start, the output time moves on while lastInteraction stays at the
    // start.
    turn.stampOutput(clock.monotonicNow());
    EXPECT_EQ(turn.lastDataReceived(), clock.monotonicNow());
    EXPECT_EQ(turn.lastInteraction(), started);

    // A prompt starts a turn; an empty one keeps the last prompt.
    clock.advance(1000);
    SessionTurn::Change change = turn.submitPrompt(record, clock, QStringLiteral("fix the build"));
    EXPECT_TRUE(change.fields.testFlag(Field::LastUserPrompt));
    const QDateTime prompted = clock.now();
    EXPECT_EQ(turn.lastInteraction(), prompted);
    // The clock has not moved since the first prompt, so prompted remains the expected start of
    // the turn for the checks below.
    change = turn.submitPrompt(record, clock, QString());
    EXPECT_FALSE(change.fields.testFlag(Field::LastUserPrompt));
    EXPECT_EQ(turn.lastUserPrompt(), QStringLiteral("fix the build"));

    // An activity hook inside a running turn keeps its start; the first hook marks the session once.
    clock.advance(500);
    // PostToolUse arrives 500 ms into the turn. The Change lists HookReported because this is the
    // first hook, but not LastInteraction, since no new turn begins.
    change = turn.applyHook(record, clock, QStringLiteral("PostToolUse"), std::nullopt);
    EXPECT_TRUE(change.fields.testFlag(Field::HookReported));
    EXPECT_FALSE(change.fields.testFlag(Field::LastInteraction));
    EXPECT_EQ(turn.lastInteraction(), prompted);
    EXPECT_TRUE(turn.hookReported());
    change = turn.applyHook(record, clock, QStringLiteral("PostToolUse"), std::nullopt);
    EXPECT_FALSE(change.fields.testFlag(Field::HookReported));

    // These are the fields that the steps so far have filled: the start and the output gave the
    // times, the prompt its text and the expected response, and the hook its mark.
    EXPECT_EQ(turn.heldFields(), Field::LastDataReceived | Field::ExpectingResponse | Field::LastInteraction
                                     | Field::LastUserPrompt | Field::HookReported);

    // Once the child has stopped, no output is timed and no turn is open.
    record.setStatus(AgentProcessStatus::stopped());
    // stop() takes no record, so the status is set separately above. Its Change names only the
    // output time, the one field it clears here.
    EXPECT_EQ(turn.stop().fields, SessionTurn::Fields(Field::LastDataReceived));
    EXPECT_FALSE(turn.lastDataReceived());
    EXPECT_FALSE(turn.isOpen(record));
    // With the output time already gone, a second stop has nothing to change and reports no
    // fields.
    EXPECT_EQ(turn.stop().fields, SessionTurn::Fields());
}
