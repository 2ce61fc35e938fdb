#include "AppState.h"

void AppState::renameSession(const QUuid& sessionId, const QString& name)
{
    updateSession(sessionId, [&name](AgentSession& session) {
        session.customName = name.isEmpty() ? std::nullopt : std::optional<QString>(name);
    });
}

void AppState::selectSessionByIndex(int index)
{
    if (index < 0 || index >= m_activeSessions.size())
        return;
    selectSession(m_activeSessions.at(index).id);
}

std::optional<Agent> AppState::providerSwitchableAgent(const QUuid& sessionId) const
{
    for (const AgentSession& session : m_activeSessions) {
        if (session.id != sessionId)
            continue;
        const bool linked = session.agentId != session.id;
        if (!linked || session.shellType || session.isCreationSession
            || session.displayMode != SessionDisplayMode::Terminal)
            return std::nullopt;
        const std::optional<Agent> agent = agentForSession(session);
        // An agent with its own command line runs that command, whichever tool is asked for.
        if (!agent || (agent->rawCommand && !agent->rawCommand->isEmpty()))
            return std::nullopt;
        return agent;
    }
    return std::nullopt;
}

QList<AgentSession> AppState::otherActiveSessions(const QUuid& excluding) const
{
    QList<AgentSession> others;
    for (const AgentSession& session : m_activeSessions) {
        if (session.id != excluding && !session.isCreationSession)
            others.append(session);
    }
    return others;
}
