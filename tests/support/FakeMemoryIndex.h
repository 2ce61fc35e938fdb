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
    // The ids the search finds; nothing makes it fail.
    std::optional<QStringList> searchAnswer = QStringList();

    QHash<QString, QHash<QString, Row>> rows;
    QStringList openedKeys;
    QList<SearchRequest> searches;
    QStringList embeddedIds;
    QStringList calls;

    bool hasDatabase(const QString& key) override
    {
        std::lock_guard lock(m_mutex);
        openedKeys << key;
        return openableKeys.contains(key);
    }
    bool upsertMemory(const QString& key, const AgentMemory& memory, const QString& agentName,
                      MemoryOwnership ownership) override
    {
        std::lock_guard lock(m_mutex);
        rows[key][UuidText::format(memory.id)] = {memory, agentName, ownership};
        return true;
    }
    bool deleteMemory(const QString& key, const QString& memoryId) override
    {
        std::lock_guard lock(m_mutex);
        rows[key].remove(memoryId);
        return true;
    }
    std::optional<QStringList> hybridSearch(const QString&, const SearchRequest& request) override
    {
        std::lock_guard lock(m_mutex);
        searches << request;
        return searchAnswer;
    }
    void syncMemories(const QString& key, const QList<AgentMemory>& memories, const QString& agentName,
                      MemoryOwnership ownership) override
    {
        std::lock_guard lock(m_mutex);
        calls << QStringLiteral("sync %1 %2 %3 %4").arg(key, agentName, toRaw(ownership)).arg(memories.size());
    }
    void startupSync(const QList<Agent>& agents, const AgentMemoryService&, const QString& projectRoot) override
    {
        std::lock_guard lock(m_mutex);
        QStringList names;
        for (const Agent& agent : agents)
            names << agent.name;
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
    std::optional<QVector<float>> queryEmbedding(const QString&) override { return QVector<float> {0.5F, 0.5F}; }

private:
    std::mutex m_mutex;
};
