/*
 * Feeds the events of all sessions to their SessionTurn and carries out the Change that comes
 * back. Each event finds its session by id, lets the turn update itself and the record, and ends
 * in the announcing of fields; applyTurnChange() also starts the idle check, calls onTurnEnded or
 * marks unread output. One repeating check serves all sessions: an opened turn starts it, it ends
 * turns that have gone silent, and it stops itself when no turn is open.
 */
#include "SessionTurnTracker.h"

#include "AgentProcess.h"
#include "Logger.h"
#include "UuidText.h"

#include <QPointer>

SessionTurnTracker::SessionTurnTracker(SessionTable& sessions, const QSet<QUuid>& viewingSessionIds,
                                       RuntimeClock& clock, QObject* parent)
    : QObject(parent), m_sessions(sessions), m_viewingSessionIds(viewingSessionIds), m_clock(clock)
{
}

Session* SessionTurnTracker::session(const QUuid& sessionId)
{
    return m_sessions.find(sessionId);
}

// Makes the session when the table has none yet. Its process has to be in place by the next idle
// check, because hasOpenTurn() passes over a session without one and the check could then stop.
void SessionTurnTracker::sessionStarted(const QUuid& sessionId, AgentProcess* record, const QDateTime& startTime)
{
    Session& started = m_sessions.obtain(sessionId);
    applyTurnChange(sessionId, record, started.turn().start(m_clock, startTime));
}

void SessionTurnTracker::outputReceived(const QUuid& sessionId)
{
    Session* found = session(sessionId);
    if (!found)
        return;
    found->turn().stampOutput(m_clock.monotonicNow());
    // Worked out before the signal, whose handlers may forget the session and leave `found`
    // dangling.
    const bool resumesTurn = found->process() && found->turn().resumesOnOutput(*found->process());
    emit lastDataReceivedChanged();
    if (resumesTurn) {
        // Queued, so that the status change and the signals it sets off run after the output has
        // been dealt with. Only the id is carried along, as the session may be gone by then, and
        // the call is dropped when the tracker itself is.
        QMetaObject::invokeMethod(
            this, [this, sessionId] { resumeTurnOnOutput(sessionId); }, Qt::QueuedConnection);
    }
}

void SessionTurnTracker::resumeTurnOnOutput(const QUuid& sessionId)
{
    Session* found = session(sessionId);
    if (!found || !found->process())
        return;
    AgentProcess* record = found->process();
    applyTurnChange(sessionId, record, found->turn().resumeOnOutput(*record, m_clock));
}

void SessionTurnTracker::promptSubmitted(const QUuid& sessionId, const std::optional<QString>& promptText)
{
    Session* found = session(sessionId);
    if (!found || !found->process())
        return;
    AgentProcess* record = found->process();
    applyTurnChange(sessionId, record, found->turn().submitPrompt(*record, m_clock, promptText));
}

void SessionTurnTracker::applyStatusHook(const QUuid& sessionId, const QString& event,
                                         const std::optional<QString>& notificationType,
                                         const std::optional<QStringList>& backgroundTasks)
{
    Session* found = session(sessionId);
    if (!found || !found->process())
        return;
    AgentProcess* record = found->process();
    const SessionTurn::Change change = found->turn().applyHook(*record, m_clock, event, backgroundTasks);
    // The notification type serves this log line only; the turn is decided by the event name.
    if (change.effect == SessionTurn::Effect::InputRequested) {
        Logger(QStringLiteral("StatusHook"))
            .info(UuidText::format(sessionId) + QStringLiteral(" waiting on ")
                  + notificationType.value_or(QStringLiteral("notification")));
    }
    applyTurnChange(sessionId, record, change);
}

// The idle check is not cancelled here: its next run finds this turn closed and stops if no other
// is open.
void SessionTurnTracker::sessionStopped(const QUuid& sessionId)
{
    if (Session* found = session(sessionId))
        announceTurnFields(found->turn().stop().fields);
}

// Takes the turn itself, so it also works once the session has left the table. Every field that
// held a value is announced, because a lookup by id no longer finds it.
void SessionTurnTracker::sessionForgotten(const SessionTurn& turn)
{
    announceTurnFields(turn.heldFields());
}

void SessionTurnTracker::applyTurnChange(const QUuid& sessionId, AgentProcess* record,
                                         const SessionTurn::Change& change)
{
    // Fields are announced before the effect is carried out, so listeners have heard of the new
    // values when onTurnEnded runs.
    announceTurnFields(change.fields);
    switch (change.effect) {
    case SessionTurn::Effect::None:
        break;
    case SessionTurn::Effect::TurnOpened:
        startIdleTimer();
        break;
    case SessionTurn::Effect::TurnEnded: {
        // The owner's handler may replace or forget the record.
        const QPointer<AgentProcess> guarded(record);
        if (onTurnEnded)
            onTurnEnded(sessionId, record->status());
        if (guarded && !m_viewingSessionIds.contains(sessionId))
            guarded->setHasUnreadOutput(true);
        break;
    }
    case SessionTurn::Effect::InputRequested:
        if (!m_viewingSessionIds.contains(sessionId))
            record->setHasUnreadOutput(true);
        break;
    }
}

// A flag means that the field was set, not that its value differs: a second prompt within a turn
// announces expectingResponse again although it was already true.
void SessionTurnTracker::announceTurnFields(SessionTurn::Fields fields)
{
    using Field = SessionTurn::Field;
    if (fields.testFlag(Field::HookReported))
        emit hookReportedChanged();
    if (fields.testFlag(Field::ExpectingResponse))
        emit expectingResponseChanged();
    if (fields.testFlag(Field::LastDataReceived))
        emit lastDataReceivedChanged();
    if (fields.testFlag(Field::LastInteraction))
        emit lastInteractionChanged();
    if (fields.testFlag(Field::LastUserPrompt))
        emit lastUserPromptChanged();
}

void SessionTurnTracker::startIdleTimer()
{
    // A turn opened while the check is running is picked up by its next round, so a second chain
    // of calls is not needed.
    if (m_idleTimerActive)
        return;
    m_idleTimerActive = true;
    // The new number outdates any call still scheduled for an earlier chain.
    ++m_idleTimerGeneration;
    emit idleTimerChanged();
    scheduleIdleCheck(m_idleTimerGeneration);
}

void SessionTurnTracker::scheduleIdleCheck(quint64 generation)
{
    m_clock.runAfter(idleCheckInterval, this, [this, generation] {
        if (!m_idleTimerActive || generation != m_idleTimerGeneration)
            return;
        checkIdleSessions();
        // The check may have stopped and been started again by a handler: chain 1 clears the flag,
        // a handler opens a turn and starts chain 2, and the flag is set once more. Comparing 1
        // with 2 ends the old chain here; the flag alone would leave two running.
        if (m_idleTimerActive && generation == m_idleTimerGeneration)
            scheduleIdleCheck(generation);
    });
}

void SessionTurnTracker::checkIdleSessions()
{
    // One instant serves the whole round. A turn opened by a callback during the walk is stamped
    // no earlier than this, so its silence comes out as zero or less and it is not ended at once.
    const RuntimeClock::Instant now = m_clock.monotonicNow();
    // A status callback may start or forget sessions: walk a snapshot and look each session up again.
    QList<QUuid> sessionIds;
    m_sessions.forEach([&sessionIds](const QUuid& sessionId, const Session&) { sessionIds << sessionId; });
    for (const QUuid& sessionId : sessionIds) {
        Session* found = session(sessionId);
        if (!found || !found->process())
            continue;
        AgentProcess* record = found->process();
        applyTurnChange(sessionId, record, found->turn().checkSilence(*record, now));
    }
    // Asked afresh after the walk, since callbacks may have opened turns meanwhile. Waiting and
    // background sessions do not count; the next prompt or activity hook starts the check again.
    if (!hasOpenTurn()) {
        m_idleTimerActive = false;
        emit idleTimerChanged();
    }
}

bool SessionTurnTracker::hasOpenTurn() const
{
    bool open = false;
    m_sessions.forEach([&open](const QUuid&, const Session& session) {
        open = open || (session.process() && session.turn().isOpen(*session.process()));
    });
    return open;
}
