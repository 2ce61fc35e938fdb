#pragma once

class AgentMemoryService;
class MemoryDatabaseManager;

// Extracts memories from finished sessions. Holds the services it works with; starts nothing when built.
class MemoryExtractor {
public:
    MemoryExtractor(AgentMemoryService& memoryService, MemoryDatabaseManager& databaseManager)
        : m_memoryService(memoryService), m_databaseManager(databaseManager)
    {
    }

private:
    AgentMemoryService& m_memoryService;
    MemoryDatabaseManager& m_databaseManager;
};
