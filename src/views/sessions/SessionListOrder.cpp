/*
 * Picks and orders two lists for display without changing its inputs: open sessions that are not
 * shells, sorted by activity, and past records cut to a limit.
 */
#include "sessions/SessionListOrder.h"

#include <QSet>

#include <algorithm>

namespace SessionListOrder {

QList<AgentSession> sortedSessions(const QList<AgentSession>& activeSessions,
                                   const QHash<QUuid, QDateTime>& lastInteraction)
{
    QList<AgentSession> sessions;
    for (const AgentSession& session : activeSessions) {
        if (!session.shellType)
            sessions.append(session);
    }
    const auto activity = [&lastInteraction](const AgentSession& session) {
        // A session with no entry counts from its start: one started at 9:00 with an entry of 9:30
        // sorts ahead of one started at 9:20 without.
        return lastInteraction.value(session.id, session.startedAt);
    };
    std::stable_sort(sessions.begin(), sessions.end(),
                     [&activity](const AgentSession& a, const AgentSession& b) { return activity(a) > activity(b); });
    return sessions;
}

QList<SessionRecord> historyRecords(const QList<AgentSession>& activeSessions, const QList<SessionRecord>& records)
{
    QSet<QUuid> open;
    for (const AgentSession& session : activeSessions)
        open.insert(session.id);
    QList<SessionRecord> shown;
    for (const SessionRecord& record : records) {
        // The limit counts records shown, not records read, so skipped ones use up no place.
        if (shown.size() == historyLimit)
            break;
        if (!open.contains(record.id) && record.claudeResumeId)
            shown.append(record);
    }
    return shown;
}

} // namespace SessionListOrder
