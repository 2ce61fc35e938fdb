#include "MemoryLaunchSync.h"

#include "AgentMemoryService.h"
#include "MemoryDatabaseKey.h"
#include "MemoryIndex.h"

#include <QMap>

namespace MemoryLaunchSync {

void run(const QList<Agent>& agents, MemoryIndex& index, const AgentMemoryService& memoryService)
{
    QList<Agent> userAgents;
    QMap<QString, QList<Agent>> projectAgentsByRoot;
    for (const Agent& agent : agents) {
        if (agent.memoryEnabled) {
            if (const std::optional<QString> failure = memoryService.completeIndex(agent).failure())
                memoryService.tell(*failure);
        }
        if (agent.scope == AgentScope::User) {
            userAgents << agent;
        } else if (const QString root = agent.projectRootDirectory(); !root.isEmpty()) {
            projectAgentsByRoot[root] << agent;
        }
    }

    const QString globalKey = MemoryDatabaseKey::global();
    if (!userAgents.isEmpty() && index.hasDatabase(globalKey)) {
        for (const Agent& agent : userAgents) {
            if (agent.memoryEnabled)
                index.syncMemories(globalKey, memoryService.loadMemories(agent), MemoryDatabaseKey::agentName(agent),
                                   MemoryOwnership::Agent);
        }
        index.generateGlobalEmbeddingsInBackground();
    }
    for (auto group = projectAgentsByRoot.cbegin(); group != projectAgentsByRoot.cend(); ++group) {
        index.startupSync(group.value(), memoryService, group.key());
        index.generateEmbeddingsInBackground(group.key());
    }
}

}  // namespace MemoryLaunchSync
