/*
 * Turns an agent, or a folder standing in for its project, into a database folder name, and an
 * agent into the key its rows carry.
 */
#include "MemoryDatabaseKey.h"

#include <QFileInfo>

namespace MemoryDatabaseKey {

QString global()
{
    return QStringLiteral("_global");
}

QString forProjectRoot(const QString& projectRoot)
{
    // The agent's memory folders are named by the same rule.
    return Agent::encodedProjectRoot(projectRoot);
}

QString forAgent(const Agent& agent)
{
    if (agent.scope == AgentScope::User)
        return global();
    const QString root = agent.projectRootDirectory();
    return root.isEmpty() ? QString() : forProjectRoot(root);
}

QString forAgentOrFolder(const std::optional<Agent>& agent, const std::optional<QString>& projectFolder)
{
    // An agent wins over the folder even when its own key comes out empty.
    if (agent)
        return forAgent(*agent);
    return projectFolder ? forProjectRoot(*projectFolder) : QString();
}

QString agentName(const Agent& agent)
{
    // Only the last extension goes: "review.v2.md" gives "review.v2".
    const QString key = agent.filePath.isEmpty() ? agent.name : QFileInfo(agent.filePath).completeBaseName();
    return agent.scope == AgentScope::User ? QStringLiteral("~user/") + key : key;
}

}  // namespace MemoryDatabaseKey
