/*
 * One pass over the agents completes the memory indexes and groups the agents by scope; the global
 * database is then filled first and the projects' databases one after another. Embeddings are
 * requested after a database's sync, so that they can cover the rows it has just written. A
 * failure is told or logged and the rest carries on, because the caller gets no result.
 */
#include "MemoryLaunchSync.h"

#include "AgentMemoryService.h"
#include "Logger.h"
#include "MemoryDatabaseKey.h"
#include "MemoryIndex.h"

#include <QMap>

namespace MemoryLaunchSync {

namespace {

const Logger kLog(QStringLiteral("MemoryLaunchSync"));

}  // namespace

void run(const QList<Agent>& agents, MemoryIndex& index, const AgentMemoryService& memoryService)
{
    QList<Agent> userAgents;
    QMap<QString, QList<Agent>> projectAgentsByRoot;
    for (const Agent& agent : agents) {
        if (agent.memoryEnabled) {
            if (const std::optional<QString> failure = memoryService.completeIndex(agent).failure())
                memoryService.tell(*failure);
        }
        // An agent that is neither user-level nor has a project root joins no group, so its index
        // may be completed but no database receives its memories.
        if (agent.scope == AgentScope::User) {
            userAgents << agent;
        } else if (const QString root = agent.projectRootDirectory(); !root.isEmpty()) {
            projectAgentsByRoot[root] << agent;
        }
    }

    const QString globalKey = MemoryDatabaseKey::global();
    // When the global database will not open, its syncs and embeddings are skipped without a
    // message, as the index has logged the failure; the projects still follow.
    if (!userAgents.isEmpty() && index.openDatabase(globalKey).ok()) {
        for (const Agent& agent : userAgents) {
            if (!agent.memoryEnabled)
                continue;
            // The memory files stay as they are; the next launch syncs again.
            const QString agentName = MemoryDatabaseKey::agentName(agent);
            if (const auto synced = index.syncMemories(globalKey, memoryService.loadMemories(agent), agentName,
                                                       MemoryOwnership::Agent);
                !synced.ok())
                kLog.info(QStringLiteral("Sync failed for %1: %2").arg(agentName, synced.error()));
        }
        // Reached even when a sync failed or every user-level agent has its memory off.
        index.generateGlobalEmbeddingsInBackground();
    }
    for (auto group = projectAgentsByRoot.cbegin(); group != projectAgentsByRoot.cend(); ++group) {
        // The group still holds agents whose memory is off; startupSync leaves them out.
        index.startupSync(group.value(), memoryService, group.key());
        index.generateEmbeddingsInBackground(group.key());
    }
}

}  // namespace MemoryLaunchSync
