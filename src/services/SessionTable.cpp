/*
 * Looks sessions up in an ordered map that owns them, so a pointer from find() stays good while
 * other sessions come and go, until take() hands that session out.
 */
#include "SessionTable.h"

Session* SessionTable::find(const QUuid& sessionId) const
{
    const auto found = m_sessions.find(sessionId);
    return found != m_sessions.end() ? found->second.get() : nullptr;
}

Session& SessionTable::obtain(const QUuid& sessionId)
{
    std::unique_ptr<Session>& slot = m_sessions[sessionId];
    if (!slot)
        slot = std::make_unique<Session>();
    return *slot;
}

std::unique_ptr<Session> SessionTable::take(const QUuid& sessionId)
{
    const auto found = m_sessions.find(sessionId);
    if (found == m_sessions.end())
        return nullptr;
    std::unique_ptr<Session> session = std::move(found->second);
    // Erased only after the move, which leaves nothing for it to destroy.
    m_sessions.erase(found);
    return session;
}
