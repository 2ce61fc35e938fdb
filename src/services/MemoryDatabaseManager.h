#pragma once

#include "Agent.h"

#include <QList>
#include <QString>

#include <optional>

class AgentMemoryService;

// The per-project memory databases. No database is opened yet: no agent has a database path, and
// mirroring memory files into databases does nothing.
class MemoryDatabaseManager {
public:
    // The file path of the database serving the agent's sessions; none when it cannot be opened.
    std::optional<QString> databasePath(const Agent& agent) const;
    // The same, with a folder that stands in for the project when the agent gives none.
    std::optional<QString> databasePath(const std::optional<Agent>& agent,
                                         const std::optional<QString>& fallbackProjectPath) const;

    // Mirrors the agents' memory files into their databases. Runs on a worker thread.
    void syncMemoryFiles(const QList<Agent>& agents, const AgentMemoryService& memoryService) const;
};
