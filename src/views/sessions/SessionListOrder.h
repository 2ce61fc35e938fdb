#pragma once

#include "AgentSession.h"
#include "SessionRecord.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QUuid>

// Which sessions the Sessions tab lists, and in what order.
namespace SessionListOrder {

inline constexpr int historyLimit = 20;

// The open agent sessions (shells have a tab of their own), the latest activity first: a session's
// last prompt or turn start, else its start. Equal times keep their tab order.
QList<AgentSession> sortedSessions(const QList<AgentSession>& activeSessions,
                                   const QHash<QUuid, QDateTime>& lastInteraction);
// The newest `historyLimit` records, in history order, that can be resumed and whose session is
// not open any more.
QList<SessionRecord> historyRecords(const QList<AgentSession>& activeSessions, const QList<SessionRecord>& records);

} // namespace SessionListOrder
