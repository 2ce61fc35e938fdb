/*
 * Stands in for the memory database by keeping rows in hashes and noting what it was asked, while
 * answers come from fields the test sets beforehand. Only upserts and deletes change the rows;
 * syncs and embedding requests are merely recorded. A mutex guards the recording methods, since
 * they may be called from several threads.
 */
#pragma once

#include "AgentMemoryService.h"
#include "MemoryIndex.h"
#include "UuidText.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <mutex>

// A memory database in memory: rows per key, the searches it was asked for and a canned search answer.
// Records every call for the test to look at.
class FakeMemoryIndex : public MemoryIndex {
public:
    struct Row {
        AgentMemory memory;
        QString agentName;
        MemoryOwnership ownership;
    };

    // Keys whose database opens.
    QSet<QString> openableKeys {QStringLiteral("_global")};
    bool modelAvailable = false;
    // The ids the search finds, or why it fails.
    Result<QStringList, MemoryDatabaseError> searchAnswer = QStringList();

    // Keyed by database key, then by the memory id as UuidText::format() writes it; a lookup or
    // deletion has to use the same text form.
    QHash<QString, QHash<QString, Row>> rows;
    QStringList openedKeys;
    QList<SearchRequest> searches;
    QStringList embeddedIds;
    QStringList calls;

    Result<void, MemoryDatabaseError> openDatabase(const QString& key) override
    {
        std::lock_guard lock(m_mutex);
        // Noted before the check, so refused keys appear in openedKeys too.
        openedKeys << key;
        if (!openableKeys.contains(key))
            return MemoryDatabaseError {0, key, QStringLiteral("does not open")};
        return {};
    }
    Result<void, MemoryDatabaseError> upsertMemory(const QString& key, const AgentMemory& memory,
                                                   const QString& agentName, MemoryOwnership ownership) override
    {
        std::lock_guard lock(m_mutex);
        // A second upsert with the same id replaces the row.
        rows[key][UuidText::format(memory.id)] = {memory, agentName, ownership};
        return {};
    }
    Result<void, MemoryDatabaseError> deleteMemory(const QString& key, const QString& memoryId) override
    {
        std::lock_guard lock(m_mutex);
        // Removing an unknown id succeeds as well, and an unknown key gains an empty entry in
        // rows.
        rows[key].remove(memoryId);
        return {};
    }
    Result<QStringList, MemoryDatabaseError> hybridSearch(const QString&, const SearchRequest& request) override
    {
        std::lock_guard lock(m_mutex);
        searches << request;
        // The same answer goes to every search, whatever its key or request.
        return searchAnswer;
    }
    Result<void, MemoryDatabaseError> syncMemories(const QString& key, const QList<AgentMemory>& memories,
                                                   const QString& agentName, MemoryOwnership ownership) override
    {
        std::lock_guard lock(m_mutex);
        // Records the number of memories, not their content: two memories of agent Ada under
        // _global give "sync _global Ada", the raw ownership and then 2.
        calls << QStringLiteral("sync %1 %2 %3 %4").arg(key, agentName, toRaw(ownership)).arg(memories.size());
        return {};
    }
    void startupSync(const QList<Agent>& agents, const AgentMemoryService&, const QString& projectRoot) override
    {
        std::lock_guard lock(m_mutex);
        QStringList names;
        for (const Agent& agent : agents)
            names << agent.name;
        // Agents Ada and Bob with root /p give "startupSync /p Ada,Bob".
        calls << QStringLiteral("startupSync %1 %2").arg(projectRoot, names.join(QLatin1Char(',')));
    }
    bool isEmbeddingModelAvailable() const override { return modelAvailable; }
    void generateEmbeddingInBackground(const QString&, const QString& memoryId) override
    {
        std::lock_guard lock(m_mutex);
        embeddedIds << memoryId;
    }
    void generateEmbeddingsInBackground(const QString& projectRoot) override
    {
        std::lock_guard lock(m_mutex);
        calls << QStringLiteral("embeddings ") + projectRoot;
    }
    void generateGlobalEmbeddingsInBackground() override
    {
        std::lock_guard lock(m_mutex);
        calls << QStringLiteral("global embeddings");
    }
    Result<std::optional<QVector<float>>> queryEmbedding(const QString&) override
    {
        // A fixed vector for any text, independent of modelAvailable.
        return std::optional<QVector<float>>(QVector<float> {0.5F, 0.5F});
    }

private:
    // The public fields can be reached without this lock, so a test reads them once the calls it
    // expects have ended.
    std::mutex m_mutex;
};
