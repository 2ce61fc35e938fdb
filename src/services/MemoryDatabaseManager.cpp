#include "MemoryDatabaseManager.h"

std::optional<QString> MemoryDatabaseManager::databasePath(const Agent& agent) const
{
    Q_UNUSED(agent)
    return std::nullopt;
}

std::optional<QString> MemoryDatabaseManager::databasePath(const std::optional<Agent>& agent,
                                                           const std::optional<QString>& fallbackProjectPath) const
{
    Q_UNUSED(agent)
    Q_UNUSED(fallbackProjectPath)
    return std::nullopt;
}

void MemoryDatabaseManager::syncMemoryFiles(const QList<Agent>& agents, const AgentMemoryService& memoryService) const
{
    Q_UNUSED(agents)
    Q_UNUSED(memoryService)
}
