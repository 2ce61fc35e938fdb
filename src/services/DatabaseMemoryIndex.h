#pragma once

#include "MemoryIndex.h"

#include <memory>

class MemoryDatabaseManager;
class MemoryEmbedder;

// The memory files' index kept in the memory databases: each key is a database folder of the manager,
// and search texts are embedded by the same model as the stored memories.
class DatabaseMemoryIndex : public MemoryIndex {
public:
    // Without an embedder no vector is made and searches use the full text alone.
    DatabaseMemoryIndex(std::shared_ptr<MemoryDatabaseManager> manager, std::shared_ptr<MemoryEmbedder> embedder);

    Result<void, MemoryDatabaseError> openDatabase(const QString& key) override;
    Result<void, MemoryDatabaseError> upsertMemory(const QString& key, const AgentMemory& memory,
                                                   const QString& agentName, MemoryOwnership ownership) override;
    Result<void, MemoryDatabaseError> deleteMemory(const QString& key, const QString& memoryId) override;
    Result<QStringList, MemoryDatabaseError> hybridSearch(const QString& key, const SearchRequest& request) override;
    Result<void, MemoryDatabaseError> syncMemories(const QString& key, const QList<AgentMemory>& memories,
                                                   const QString& agentName, MemoryOwnership ownership) override;
    void startupSync(const QList<Agent>& agents, const AgentMemoryService& memoryService,
                     const QString& projectRoot) override;

    bool isEmbeddingModelAvailable() const override;
    void generateEmbeddingInBackground(const QString& key, const QString& memoryId) override;
    void generateEmbeddingsInBackground(const QString& projectRoot) override;
    void generateGlobalEmbeddingsInBackground() override;
    Result<std::optional<QVector<float>>> queryEmbedding(const QString& text) override;

private:
    std::shared_ptr<MemoryDatabaseManager> m_manager;
    std::shared_ptr<MemoryEmbedder> m_embedder;
};
