#pragma once

class AgentMemoryService;
class CLIPathResolver;
class MemoryDatabaseManager;

// Extracts memories from finished sessions with a print-mode run of the agent tool, found through the
// resolver it shares with the process manager. Holds the services it works with; starts nothing when
// built.
class MemoryExtractor {
public:
    MemoryExtractor(AgentMemoryService& memoryService, CLIPathResolver& cliPathResolver,
                    MemoryDatabaseManager& databaseManager)
        : m_memoryService(memoryService), m_cliPathResolver(cliPathResolver), m_databaseManager(databaseManager)
    {
    }

private:
    AgentMemoryService& m_memoryService;
    CLIPathResolver& m_cliPathResolver;
    MemoryDatabaseManager& m_databaseManager;
};
