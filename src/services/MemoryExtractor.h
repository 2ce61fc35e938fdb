#pragma once

#include "MemoryExtraction.h"

#include <QString>

#include <optional>

class AgentMemoryService;
class CLIPathResolver;
class MemoryDatabaseManager;

// Extracts memories from finished sessions with a print-mode run of the agent tool, found through the
// resolver it shares with the process manager. Holds the services it works with; starts nothing when
// built. No tool is run yet: both extractions return at once.
class MemoryExtractor : public MemoryExtraction {
public:
    MemoryExtractor(AgentMemoryService& memoryService, CLIPathResolver& cliPathResolver,
                    MemoryDatabaseManager& databaseManager)
        : m_memoryService(memoryService), m_cliPathResolver(cliPathResolver), m_databaseManager(databaseManager)
    {
    }

    void extractFromTranscript(const QString& jsonlPath, const QString& agentName, const Agent& agent,
                               CLIProviderType provider, const AgentModel& model) override;
    void extractFromTerminalText(const QString& terminalText, const QString& agentName, const Agent& agent,
                                 CLIProviderType provider, const AgentModel& model) override;

    // The `claude` transcript of the session with that identifier run in that folder, when it exists.
    // Nothing, silently, without a folder; nothing, with a warning in the extraction log, when the file
    // is missing (as it is for every `codex` session).
    static std::optional<QString> resolveTranscriptPath(const QString& claudeSessionId,
                                                        const std::optional<QString>& workingDirectory);

private:
    AgentMemoryService& m_memoryService;
    CLIPathResolver& m_cliPathResolver;
    MemoryDatabaseManager& m_databaseManager;
};
