#pragma once

#include "AgentMemory.h"
#include "MemoryDatabaseError.h"
#include "MemorySearchResult.h"
#include "MemoryVectorMatrix.h"
#include "SqliteStatementCache.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVector>

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

struct sqlite3;

// One `memory.db`: a searchable copy of agents' memories (the Markdown files stay the source of truth),
// the transcripts memory extraction saved, and the memory server's recall log. One connection, used by
// one caller at a time from any thread; every write is one transaction, so a failed write leaves the
// file as it was. Dates are stored as UTC internet date-time text with whole seconds and compared as text.
class MemoryDatabase {
public:
    // How long a statement waits for a lock another connection (the memory server) holds.
    static constexpr std::chrono::milliseconds kBusyTimeout{5000};
    // Vectors are stored as this many 32-bit floats in the machine's byte order; other sizes are skipped.
    static constexpr int kEmbeddingDimensions = 384;

    // From now on (or again, with false) a statement that meets another connection's lock gives up at
    // once, as if its wait had run out, and so does every wait under way: quitting is never held by a
    // lock another program keeps.
    static void setLockWaitsAbandoned(bool abandoned);

    // Creates the folder and the file when missing and brings the tables up to date.
    static Result<std::unique_ptr<MemoryDatabase>, MemoryDatabaseError> open(
        const QString& path, std::chrono::milliseconds busyTimeout = kBusyTimeout);
    ~MemoryDatabase();
    MemoryDatabase(const MemoryDatabase&) = delete;
    MemoryDatabase& operator=(const MemoryDatabase&) = delete;

    QString path() const { return m_path; }

    // Inserts the memory, or updates its row in place keeping the row's agent key, creation date and
    // vector. `ownership` decides the stored ownership, not the memory's own field.
    Result<void, MemoryDatabaseError> upsertMemory(const AgentMemory& memory, const QString& agentKey,
                                                   MemoryOwnership ownership);
    // An id that no row has is no error.
    Result<void, MemoryDatabaseError> deleteMemory(const QString& id);
    // Gives the agent-owned rows of `from` to `to`; no such rows is no error.
    Result<void, MemoryDatabaseError> moveAgentRows(const QString& from, const QString& to);
    Result<void, MemoryDatabaseError> updateEmbedding(const QString& id, const QVector<float>& embedding);
    Result<QStringList, MemoryDatabaseError> memoriesWithoutEmbedding(int limit);
    // The text a memory's vector is made from: name, blank, description, blank, content. None for an
    // unknown id.
    Result<std::optional<QString>, MemoryDatabaseError> memoryContent(const QString& id);
    // Id to stored `updated_at` text of every row of one agent key.
    Result<QHash<QString, QString>, MemoryDatabaseError> memoryStamps(const QString& agentKey);
    // A second save of the same id replaces only the content, and the transcript index follows it. A
    // new row is stamped `now` (the app's clock).
    Result<void, MemoryDatabaseError> upsertTranscript(const QString& id, const QString& sessionId,
                                                       const std::optional<QString>& agentName,
                                                       const QString& content, const QDateTime& now);
    // Deletes recall rows created more than the given number of calendar days before `now`.
    Result<void, MemoryDatabaseError> cleanupOldRecallLogs(int olderThanDays, const QDateTime& now);

    // Scope "self": the agent key's rows and every global row; "global": only global rows; "all": every
    // row. Any other text is taken as "self".
    Result<QList<MemorySearchResult>, MemoryDatabaseError> searchMemories(const QString& query,
                                                                          const QString& agentKey,
                                                                          const QString& scope, int limit);
    Result<QList<MemorySearchResult>, MemoryDatabaseError> searchMemoriesByEmbedding(
        const QVector<float>& queryEmbedding, const QString& agentKey, const QString& scope, int limit);
    // Both searches blended with `alpha` as the full-text weight; without a query vector, the full-text
    // search alone.
    Result<QList<MemorySearchResult>, MemoryDatabaseError> hybridSearch(
        const QString& query, const std::optional<QVector<float>>& queryEmbedding, const QString& agentKey,
        const QString& scope, int limit, double alpha);

private:
    MemoryDatabase(sqlite3* connection, QString path);

    // Runs `work` with the connection, alone.
    template <typename Work>
    auto read(Work&& work)
    {
        std::lock_guard lock(m_mutex);
        return work(m_connection);
    }
    // Brings m_vectors up to date with the file; within a read transaction.
    Result<void, MemoryDatabaseError> refreshVectors(sqlite3* connection);
    // Runs `work` alone in one transaction, committed only when it reports no error.
    Result<void, MemoryDatabaseError> write(const std::function<Result<void, MemoryDatabaseError>(sqlite3*)>& work);

    sqlite3* m_connection;
    QString m_path;
    // Prepared once for m_connection; used under m_mutex like it.
    SqliteStatementCache m_statements;
    std::mutex m_mutex;
    // Writes through this connection, which `PRAGMA data_version` does not count.
    quint64 m_writes = 0;
    MemoryVectorMatrix m_vectors;
};
