#pragma once

#include "Agent.h"
#include "AgentMemory.h"
#include "BackgroundWorker.h"
#include "Logger.h"
#include "MemoryDatabase.h"
#include "MemoryEmbedder.h"

#include <QHash>
#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <mutex>
#include <optional>

// Places the memory databases (one per project, one shared by user-level agents), opens each at most
// once per run and keeps it open, mirrors agents' memories into them and fills in missing memory
// vectors on a worker. Safe to call from any thread.
class RuntimeClock;

class MemoryDatabaseManager {
public:
    // The memories an agent's memory files hold now.
    using MemoryLoader = std::function<QList<AgentMemory>(const Agent&)>;

    // Vectors are made this many rows at a time.
    static constexpr int kEmbeddingBatchSize = 50;
    // Recall rows older than this many days are dropped at start-up.
    static constexpr int kRecallLogRetentionDays = 30;

    // `baseDirectory` holds one folder per database; without an embedder no vector is ever made.
    // `clock` stamps what is written and outlives the manager.
    explicit MemoryDatabaseManager(const RuntimeClock& clock, QString baseDirectory = defaultBaseDirectory(),
                                   std::shared_ptr<MemoryEmbedder> embedder = nullptr);
    ~MemoryDatabaseManager();
    MemoryDatabaseManager(const MemoryDatabaseManager&) = delete;
    MemoryDatabaseManager& operator=(const MemoryDatabaseManager&) = delete;

    // `memory` in the app support folder.
    static QString defaultBaseDirectory();
    // The folder name of a project's database (MemoryDatabaseKey::forProjectRoot).
    static QString databaseHash(const QString& projectRoot);
    QString databaseFilePath(const QString& hash) const;
    // The `agent_name` the start-up sync writes (MemoryDatabaseKey::agentName).
    static QString startupAgentKey(const Agent& agent);

    const RuntimeClock& clock() const { return m_clock; }

    // The open database of that hash, opened on first use; a console line and the reason when it
    // cannot be opened, in which case the next call tries again.
    Result<std::shared_ptr<MemoryDatabase>, MemoryDatabaseError> database(const QString& hash);
    // The file path of the database serving the agent's sessions; none when nothing names one (an
    // agent of no project folder), else why it cannot be opened.
    Result<std::optional<QString>, MemoryDatabaseError> databasePath(const Agent& agent);
    // The same, with a folder that stands in for the project when there is no agent.
    Result<std::optional<QString>, MemoryDatabaseError> databasePath(const std::optional<Agent>& agent,
                                                                     const std::optional<QString>& fallbackProjectPath);

    // Mirrors the memory files of one project's agents, as `loadMemories` reads them, into the project's
    // database.
    void startupSync(const QList<Agent>& agents, const QString& projectRoot, const MemoryLoader& loadMemories);
    // Makes one agent key's rows equal to `memories`, writing only what changed since the stored stamp
    // (compared in whole seconds); stops at the first failure.
    Result<void, MemoryDatabaseError> syncMemories(const QList<AgentMemory>& memories, const QString& agentKey, MemoryOwnership ownership,
                      MemoryDatabase& database);

    // Start a pass that fills the database's missing vectors on the worker and return at once.
    void generateEmbeddingsInBackground(const QString& projectRoot);
    void generateGlobalEmbeddingsInBackground();
    // Computes one memory's vector on the worker; returns at once.
    void generateEmbeddingAsync(const QString& memoryId, const std::shared_ptr<MemoryDatabase>& database);
    // One pass: batches of rows without a vector until none is left or a batch makes no vector at all.
    static void generateMissingEmbeddings(MemoryDatabase& database, MemoryEmbedder& embedder);
    // Blocks until the background passes and single vectors started so far have ended.
    void waitForBackgroundWork();

private:
    // Whether the hash's database is open this run or already on disk; asking never makes one.
    bool hasDatabase(const QString& hash);
    void startEmbeddingPass(const std::shared_ptr<MemoryDatabase>& database);
    bool embeddingAvailable() const;

    const RuntimeClock& m_clock;
    QString m_baseDirectory;
    std::shared_ptr<MemoryEmbedder> m_embedder;
    std::mutex m_mutex;
    QHash<QString, std::shared_ptr<MemoryDatabase>> m_databases;
    // Passes run one at a time, so two never embed the same batch side by side.
    BackgroundWorker m_workers {1};
};
