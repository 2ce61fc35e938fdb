/*
 * Maps tab positions, counted from 1, to Alt+digit keys and session ids to those positions.
 */
#include "commands/TabShortcutKeys.h"

#include "AgentSession.h"

QKeySequence TabShortcutKeys::sequence(int position)
{
    // Qt's digit keys are consecutive, so position 3 gives Key_3 with Alt.
    return QKeySequence(static_cast<int>(Qt::ALT) | (Qt::Key_0 + position));
}

QString TabShortcutKeys::text(int position)
{
    return sequence(position).toString(QKeySequence::NativeText);
}

std::optional<int> TabShortcutKeys::position(const QUuid& sessionId, const QList<AgentSession>& activeSessions)
{
    for (int index = 0; index < activeSessions.size() && index < count; ++index) {
        if (activeSessions.at(index).id == sessionId)
            return index + 1;
    }
    return std::nullopt;
}
