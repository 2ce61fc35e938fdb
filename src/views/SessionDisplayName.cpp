/*
 * Names a session by its own name or its agent's, numbering it in one pass over the active
 * sessions when several share the agent.
 */
#include "SessionDisplayName.h"

QString SessionDisplayName::of(const AgentSession& session, const QList<AgentSession>& activeSessions)
{
    if (session.customName)
        return *session.customName;
    if (session.isCreationSession)
        return session.agentName;
    int position = 0;
    int sameAgentCount = 0;
    for (const AgentSession& other : activeSessions) {
        if (other.agentId != session.agentId || other.isCreationSession)
            continue;
        ++sameAgentCount;
        if (other.id == session.id)
            position = sameAgentCount;
    }
    // With three sessions of one agent, the second becomes "name #2"; a session absent from the
    // list keeps position 0 and gets no number.
    if (sameAgentCount > 1 && position > 0)
        return QStringLiteral("%1 #%2").arg(session.agentName).arg(position);
    return session.agentName;
}
