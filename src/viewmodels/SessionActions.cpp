#include "SessionActions.h"

#include "AppState.h"

SessionActions::SessionActions(AppState& store, QObject* parent)
    : QObject(parent)
    , m_store(store)
{
}

void SessionActions::closeTab(const QUuid& sessionId)
{
    return m_store.closeTab(sessionId);
}

void SessionActions::closeAllSessions(const QUuid& agentId)
{
    return m_store.closeAllSessions(agentId);
}

void SessionActions::renameSession(const QUuid& sessionId, const QString& name)
{
    return m_store.renameSession(sessionId, name);
}

void SessionActions::shareContext(const QUuid& from, const QUuid& to)
{
    return m_store.shareContext(from, to);
}

AgentProcessStatus SessionActions::sessionStatus(const AgentSession& session) const
{
    return m_store.sessionStatus(session);
}

AgentProcessStatus SessionActions::bestStatus(const QUuid& agentId) const
{
    return m_store.bestStatus(agentId);
}

int SessionActions::sessionCount(const QUuid& agentId) const
{
    return m_store.sessionCount(agentId);
}
