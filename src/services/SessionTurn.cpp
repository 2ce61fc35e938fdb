/*
 * Moves one session between running, waiting and background as prompts, hooks, output and silence
 * come in. The status lives in the record passed to each event, while the time stamps and flags
 * that decide the next step live here. An event checks the status, updates its own fields, then
 * the record, and returns a Change; it sends no signal for its own fields and starts no timer,
 * which is left to the caller.
 */
#include "SessionTurn.h"

#include "AgentProcess.h"

#include <chrono>

// The record's setters come last in every event: their signals reach views that may ask the manager
// to forget the session, and this object with it.

namespace {

bool opensTurn(const QString& hook)
{
    return hook == QLatin1String("UserPromptSubmit") || hook == QLatin1String("PreToolUse")
        || hook == QLatin1String("PostToolUse");
}

}  // namespace

// Tests the same two conditions as checkSilence(), so the idle check goes on just as long as there
// is a turn that silence could end.
bool SessionTurn::isOpen(const AgentProcess& record) const
{
    return record.status() == AgentProcessStatus::running() && m_lastDataReceived;
}

SessionTurn::Fields SessionTurn::heldFields() const
{
    Fields fields;
    fields.setFlag(Field::LastDataReceived, m_lastDataReceived.has_value());
    fields.setFlag(Field::ExpectingResponse, m_expectingResponse);
    fields.setFlag(Field::LastInteraction, m_lastInteraction.has_value());
    fields.setFlag(Field::LastUserPrompt, m_lastUserPrompt.has_value());
    fields.setFlag(Field::HookReported, m_hookReported);
    return fields;
}

SessionTurn::Change SessionTurn::start(const RuntimeClock& clock, const QDateTime& startTime)
{
    // Silence is measured on the monotonic clock, so that a change of the system time cannot end a
    // turn early. The other fields keep their values: a session started again after reporting
    // hooks keeps the longer threshold.
    m_lastDataReceived = clock.monotonicNow();
    m_lastInteraction = startTime;
    return {Field::LastDataReceived | Field::LastInteraction, Effect::TurnOpened};
}

bool SessionTurn::resumesOnOutput(const AgentProcess& record) const
{
    // finishTurn() and a "Notification" clear the flag, so output that trails in after them does
    // not open the turn again.
    return m_expectingResponse && record.status() == AgentProcessStatus::waitingForInput();
}

SessionTurn::Change SessionTurn::resumeOnOutput(AgentProcess& record, const RuntimeClock& clock)
{
    // Asked again because the tracker calls this from a queued call, and a hook or a stop may have
    // come in between.
    if (!resumesOnOutput(record))
        return {};
    m_lastInteraction = clock.now();
    record.setStatus(AgentProcessStatus::running());
    return {Field::LastInteraction, Effect::TurnOpened};
}

SessionTurn::Change SessionTurn::submitPrompt(AgentProcess& record, const RuntimeClock& clock,
                                              const std::optional<QString>& prompt)
{
    if (record.status().isStopped())
        return {};
    Change change {Field::ExpectingResponse | Field::LastDataReceived | Field::LastInteraction, Effect::TurnOpened};
    m_expectingResponse = true;
    m_lastDataReceived = clock.monotonicNow();
    m_lastInteraction = clock.now();
    // A missing or empty prompt still opens the turn but keeps the last prompt text.
    if (prompt && !prompt->isEmpty()) {
        m_lastUserPrompt = *prompt;
        change.fields |= Field::LastUserPrompt;
    }
    record.setStatus(AgentProcessStatus::running());
    return change;
}

SessionTurn::Change SessionTurn::applyHook(AgentProcess& record, const RuntimeClock& clock, const QString& event,
                                           const std::optional<QStringList>& backgroundTasks)
{
    if (record.status().isStopped())
        return {};
    Fields fields;
    // Marked before the event name is looked at, so that an unknown hook also switches the session
    // to the longer threshold. The field is reported on the first hook only.
    if (!m_hookReported) {
        m_hookReported = true;
        fields |= Field::HookReported;
    }

    if (opensTurn(event)) {
        // A hook within a running turn keeps the turn's start: with a prompt at 10:00 and a
        // "PreToolUse" at 10:02, the session still sorts by 10:00.
        if (record.status() != AgentProcessStatus::running()) {
            m_lastInteraction = clock.now();
            fields |= Field::LastInteraction;
        }
        m_expectingResponse = true;
        m_lastDataReceived = clock.monotonicNow();
        record.setStatus(AgentProcessStatus::running());
        record.setBackgroundTasks({});
        return {fields | Field::ExpectingResponse | Field::LastDataReceived, Effect::TurnOpened};
    }
    if (event == QLatin1String("Stop")) {
        // A missing task list counts as an empty one, so the session waits for input; a single
        // task is enough for the background status.
        const QStringList tasks = backgroundTasks.value_or(QStringList());
        return finishTurn(record,
                          tasks.isEmpty() ? AgentProcessStatus::waitingForInput() : AgentProcessStatus::background(),
                          tasks, fields);
    }
    if (event == QLatin1String("StopFailure"))
        return finishTurn(record, AgentProcessStatus::waitingForInput(), QStringList(), fields);
    // A "Notification" that arrives after "Stop" finds the record no longer running and leaves its
    // status alone.
    if (event == QLatin1String("Notification") && record.status() == AgentProcessStatus::running()) {
        m_expectingResponse = false;
        record.setStatus(AgentProcessStatus::waitingForInput());
        return {fields | Field::ExpectingResponse, Effect::InputRequested};
    }
    return {fields, Effect::None};
}

SessionTurn::Change SessionTurn::checkSilence(AgentProcess& record, RuntimeClock::Instant now)
{
    if (record.status() != AgentProcessStatus::running() || !m_lastDataReceived)
        return {};
    const double threshold = m_hookReported ? hookFallbackIdleThreshold : idleThreshold;
    // Without hooks the limit is 2.5 * 1000 = 2500 ms: 2499 ms of silence keep the turn open, 2500
    // end it. With hooks it is 30000 ms.
    if (now - *m_lastDataReceived < std::chrono::milliseconds(qint64(threshold * 1000.0)))
        return {};
    // No task list is given, so the record keeps its tasks; "Stop" without tasks clears them.
    return finishTurn(record, AgentProcessStatus::waitingForInput(), std::nullopt, {});
}

SessionTurn::Change SessionTurn::stop()
{
    if (!m_lastDataReceived)
        return {};
    m_lastDataReceived.reset();
    return {Field::LastDataReceived, Effect::None};
}

SessionTurn::Change SessionTurn::finishTurn(AgentProcess& record, const AgentProcessStatus& status,
                                            const std::optional<QStringList>& backgroundTasks, Fields fields)
{
    m_expectingResponse = false;
    if (backgroundTasks)
        record.setBackgroundTasks(*backgroundTasks);
    // Set after the tasks, so that whoever reacts to the status finds the tasks that belong to it.
    record.setStatus(status);
    // Built from the parameter alone, since this object may be gone once setStatus() returns.
    return {fields | Field::ExpectingResponse, Effect::TurnEnded};
}
