#pragma once

#include "AgentProcessStatus.h"
#include "RuntimeClock.h"

#include <QDateTime>
#include <QFlags>
#include <QString>
#include <QStringList>

#include <optional>

class AgentProcess;

// The turns of one session. A turn runs while the tool works on something; it ends when the tool waits
// for input again, or with tasks left in the background. A submitted prompt or an activity hook
// ("UserPromptSubmit", "PreToolUse", "PostToolUse") opens one; the "Stop" and "StopFailure" hooks or
// output silence end it; a "Notification" hook (the tool asks something) sets the session waiting
// without ending it. Output that follows a prompt while the session waits opens the turn again.
//
// The status and the background tasks are fields of the session's record, which the events update; the
// rest of the bookkeeping is kept here. Each event tells which of its own fields it set and what the
// caller has to do beyond that. A stopped record takes no prompt and no hook.
class SessionTurn {
public:
    // Seconds of output silence that end a turn; the longer one for sessions that report hooks.
    static constexpr double idleThreshold = 2.5;
    static constexpr double hookFallbackIdleThreshold = 30.0;

    enum class Field {
        LastDataReceived = 0x1,
        ExpectingResponse = 0x2,
        LastInteraction = 0x4,
        LastUserPrompt = 0x8,
        HookReported = 0x10,
    };
    Q_DECLARE_FLAGS(Fields, Field)

    enum class Effect {
        None,
        // A turn is running: the idle check has to watch it.
        TurnOpened,
        // The turn ended with the record's status: the store is told, and an unseen session has unread output.
        TurnEnded,
        // The tool waits on the user within its turn: an unseen session has unread output; the store is
        // not told.
        InputRequested,
    };

    struct Change {
        Fields fields;
        Effect effect = Effect::None;
    };

    // When the session last sent output (or a turn last opened), on the monotonic clock; none before
    // the start and once the child has stopped.
    std::optional<RuntimeClock::Instant> lastDataReceived() const { return m_lastDataReceived; }
    // A submitted prompt has not yet ended its turn.
    bool expectingResponse() const { return m_expectingResponse; }
    // When the current turn started; the session list sorts by it.
    std::optional<QDateTime> lastInteraction() const { return m_lastInteraction; }
    // The last non-empty prompt typed into the session.
    std::optional<QString> lastUserPrompt() const { return m_lastUserPrompt; }
    // A status hook has arrived from the session, so silence ends its turns only after the longer threshold.
    bool hookReported() const { return m_hookReported; }
    // Running a turn with output (or a prompt) to time it by: the one state silence can end.
    bool isOpen(const AgentProcess& record) const;
    // The fields that hold something other than their start value.
    Fields heldFields() const;

    // The child started (or started again): its output is timed from `startTime`.
    Change start(const RuntimeClock& clock, const QDateTime& startTime);
    // Output arrived. It only stamps the time, as it comes with every chunk; whether it opens the turn
    // again is resumesOnOutput().
    void stampOutput(RuntimeClock::Instant now) { m_lastDataReceived = now; }
    bool resumesOnOutput(const AgentProcess& record) const;
    // Opens the turn again on output, when resumesOnOutput() still holds.
    Change resumeOnOutput(AgentProcess& record, const RuntimeClock& clock);
    Change submitPrompt(AgentProcess& record, const RuntimeClock& clock, const std::optional<QString>& prompt);
    // A status hook the session's tool reported; names other than the ones above only mark the session
    // as reporting hooks.
    Change applyHook(AgentProcess& record, const RuntimeClock& clock, const QString& event,
                     const std::optional<QStringList>& backgroundTasks);
    // Ends a running turn whose output has been silent for the threshold by `now`.
    Change checkSilence(AgentProcess& record, RuntimeClock::Instant now);
    // The child stopped or ended: no more output is timed.
    Change stop();

private:
    // Ends the turn with `status`, setting the record's background tasks first when given.
    Change finishTurn(AgentProcess& record, const AgentProcessStatus& status,
                      const std::optional<QStringList>& backgroundTasks, Fields fields);

    std::optional<RuntimeClock::Instant> m_lastDataReceived;
    bool m_expectingResponse = false;
    std::optional<QDateTime> m_lastInteraction;
    std::optional<QString> m_lastUserPrompt;
    bool m_hookReported = false;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(SessionTurn::Fields)
