#pragma once

#include "ToolRun.h"
#include "MemoryAction.h"
#include "MemoryExtraction.h"
#include "Result.h"

#include <QSet>
#include <QString>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <utility>
#include <variant>

class AgentMemoryService;
class CLIPathResolver;
class MemoryDatabaseManager;

// Distils a finished session into memories: the new lines of its transcript (or its terminal text)
// go, with the agent's memory index, to one print-mode run of `claude` or `codex`, found through the
// resolver it shares with the process manager, and the actions the tool answers with are applied
// through the memory service. Progress through each transcript is kept in the agent's offsets file;
// a failed run leaves it where it was, so the same lines are sent again next time. Every step goes to
// the extraction log. Two extractions of one transcript never overlap: the second waits.
class MemoryExtractor : public MemoryExtraction {
public:
    // A tool run that takes longer is stopped and counts as failed.
    static constexpr std::chrono::milliseconds kDefaultToolTimeLimit = std::chrono::minutes(10);
    // Terminal text shorter than this (after cleaning) holds too little to learn from.
    static constexpr int kMinimumTerminalTextLength = 500;

    MemoryExtractor(AgentMemoryService& memoryService, CLIPathResolver& cliPathResolver,
                    MemoryDatabaseManager& databaseManager,
                    std::chrono::milliseconds toolTimeLimit = kDefaultToolTimeLimit)
        : m_memoryService(memoryService),
          m_cliPathResolver(cliPathResolver),
          m_databaseManager(databaseManager),
          m_toolRun(toolTimeLimit)
    {
    }

    void extractFromTranscript(const QString& jsonlPath, const QString& agentName, const Agent& agent,
                               CLIProviderType provider, const AgentModel& model) override;
    void extractFromTerminalText(const QString& terminalText, const QString& agentName, const Agent& agent,
                                 CLIProviderType provider, const AgentModel& model) override;
    // Ends the running tools' process groups; every later tool run fails at once.
    void stop() override;

    // The `claude` transcript of the session with that identifier run in that folder, when it exists.
    // Nothing, silently, without a folder; nothing, with a warning in the extraction log, when the file
    // is missing (as it is for every `codex` session).
    static std::optional<QString> resolveTranscriptPath(const QString& claudeSessionId,
                                                        const std::optional<QString>& workingDirectory);

private:
    void extractNewLines(const QString& jsonlPath, const QString& agentName, const Agent& agent,
                         CLIProviderType provider, const AgentModel& model);
    bool runExtraction(const QString& conversation, const QString& agentName, const Agent& agent,
                       CLIProviderType provider, const AgentModel& model);
    Result<QList<MemoryAction>> callExtractionLLM(const QString& conversation, const QString& existingMemories,
                                                  CLIProviderType provider, const AgentModel& model);
    std::optional<std::pair<QString, CLIProviderType>> resolveExtractionCLI(CLIProviderType preferred);
    Result<QByteArray> executeCLIExtraction(const QString& cliPath, CLIProviderType provider,
                                            const AgentModel& model, const QString& prompt);
    void saveTranscriptToDatabase(const QString& sessionId, const QString& agentName, const QString& content,
                                  const Agent& agent);

    void claimTranscript(const QString& key);
    void releaseTranscript(const QString& key);

    AgentMemoryService& m_memoryService;
    CLIPathResolver& m_cliPathResolver;
    MemoryDatabaseManager& m_databaseManager;
    ToolRun m_toolRun;

    std::mutex m_transcriptsMutex;
    std::condition_variable m_transcriptReleased;
    QSet<QString> m_transcriptsInUse;
};
