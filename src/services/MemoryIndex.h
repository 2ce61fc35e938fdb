#pragma once

#include "Agent.h"
#include "AgentMemory.h"
#include "MemoryDatabaseError.h"
#include "MemoryOwnership.h"
#include "Result.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVector>

#include <optional>

class AgentMemoryService;

// What the memory files need of the memory databases: one database per key ("_global" for user-level
// agents, else a project's encoded root), rows keyed by a memory id's upper-case text, a hybrid search
// and the embeddings. Every call may come from any thread. A database that will not open has been
// logged by the time its failure comes back; the caller decides what else the user hears of it.
class MemoryIndex {
public:
    struct SearchRequest {
        QString query;
        std::optional<QVector<float>> queryEmbedding;
        QString agentName;
        // "self": the agent's own rows and the global ones.
        QString scope;
        int limit = 0;
        double alpha = 0.5;
    };

    virtual ~MemoryIndex() = default;

    // Opens the key's database when it is not open yet.
    virtual Result<void, MemoryDatabaseError> openDatabase(const QString& key) = 0;
    // Inserts or updates the memory's row; an existing row keeps its agent name and creation time.
    virtual Result<void, MemoryDatabaseError> upsertMemory(const QString& key, const AgentMemory& memory,
                                                           const QString& agentName, MemoryOwnership ownership) = 0;
    // No such row is no failure.
    virtual Result<void, MemoryDatabaseError> deleteMemory(const QString& key, const QString& memoryId) = 0;
    // The ids of the best rows, best first.
    virtual Result<QStringList, MemoryDatabaseError> hybridSearch(const QString& key, const SearchRequest& request) = 0;
    // Makes the agent name's rows match exactly these memories; on a failure, the rows up to it changed.
    virtual Result<void, MemoryDatabaseError> syncMemories(const QString& key, const QList<AgentMemory>& memories,
                                                           const QString& agentName, MemoryOwnership ownership) = 0;
    // Mirrors the memories of the project's agents whose memory is on into the project's database. Each
    // agent's failure is logged and the others still synced: nobody waits on this.
    virtual void startupSync(const QList<Agent>& agents, const AgentMemoryService& memoryService,
                             const QString& projectRoot) = 0;

    virtual bool isEmbeddingModelAvailable() const = 0;
    // Computes and stores one memory's embedding later, on a worker; nobody waits for it.
    virtual void generateEmbeddingInBackground(const QString& key, const QString& memoryId) = 0;
    virtual void generateEmbeddingsInBackground(const QString& projectRoot) = 0;
    virtual void generateGlobalEmbeddingsInBackground() = 0;
    // The normalised embedding of a search text; blocks while it is computed; none without the model.
    virtual Result<std::optional<QVector<float>>> queryEmbedding(const QString& text) = 0;
};
