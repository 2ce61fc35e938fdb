#pragma once

#include "Agent.h"

#include <QString>

#include <optional>

class MemoryDatabaseManager;

// The agents' memory files and the memory block put into a new session's system prompt. No memory is
// read yet: every block is empty.
class AgentMemoryService {
public:
    // Unset until the store hands over its database manager.
    MemoryDatabaseManager* databaseManager = nullptr;

    // The agent's memory block; empty when there is nothing to put in.
    QString buildMemoryContext(const Agent& agent, const std::optional<QString>& userMessage) const;
};
