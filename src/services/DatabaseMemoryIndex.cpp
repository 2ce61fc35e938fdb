/*
 * Turns a key into an open database through the shared manager, then lets that database or the
 * manager do the work. A database that does not open ends the call with the manager's reason,
 * before anything is written or searched. Storing and embedding are separate steps: upsertMemory()
 * asks for no vector, and the background methods pass that work to the manager. For a search,
 * queryEmbedding() makes the vector that a caller can place in the request for hybridSearch().
 */
#include "DatabaseMemoryIndex.h"

#include "AgentMemoryService.h"
#include "MemoryDatabaseManager.h"
#include "MemoryEmbedder.h"

// The manager must not be null, since the methods call it unchecked. The embedder may be null,
// because it is reached only behind isEmbeddingModelAvailable().
DatabaseMemoryIndex::DatabaseMemoryIndex(std::shared_ptr<MemoryDatabaseManager> manager,
                                         std::shared_ptr<MemoryEmbedder> embedder)
    : m_manager(std::move(manager)), m_embedder(std::move(embedder))
{
}

Result<void, MemoryDatabaseError> DatabaseMemoryIndex::openDatabase(const QString& key)
{
    // Only the outcome counts here: no handle is kept, and later calls ask the manager for the key
    // again.
    if (const auto opened = m_manager->database(key); !opened.ok())
        return opened.reason();
    return {};
}

Result<void, MemoryDatabaseError> DatabaseMemoryIndex::upsertMemory(const QString& key, const AgentMemory& memory,
                                                                    const QString& agentName, MemoryOwnership ownership)
{
    const auto database = m_manager->database(key);
    if (!database.ok())
        return database.reason();
    return database.value()->upsertMemory(memory, agentName, ownership);
}

Result<void, MemoryDatabaseError> DatabaseMemoryIndex::deleteMemory(const QString& key, const QString& memoryId)
{
    const auto database = m_manager->database(key);
    if (!database.ok())
        return database.reason();
    return database.value()->deleteMemory(memoryId);
}

Result<QStringList, MemoryDatabaseError> DatabaseMemoryIndex::hybridSearch(const QString& key,
                                                                           const SearchRequest& request)
{
    const auto database = m_manager->database(key);
    if (!database.ok())
        return database.reason();
    const auto found = database.value()->hybridSearch(request.query, request.queryEmbedding, request.agentName,
                                                      request.scope, request.limit, request.alpha);
    if (!found.ok())
        return found.reason();
    // Only the ids go back, in the order the database returned them. A search that finds nothing
    // gives an empty list, not a failure.
    QStringList ids;
    for (const MemorySearchResult& result : found.value())
        ids << result.id;
    return ids;
}

Result<void, MemoryDatabaseError> DatabaseMemoryIndex::syncMemories(const QString& key,
                                                                    const QList<AgentMemory>& memories,
                                                                    const QString& agentName, MemoryOwnership ownership)
{
    const auto database = m_manager->database(key);
    if (!database.ok())
        return database.reason();
    return m_manager->syncMemories(memories, agentName, ownership, *database.value());
}

void DatabaseMemoryIndex::startupSync(const QList<Agent>& agents, const AgentMemoryService& memoryService,
                                      const QString& projectRoot)
{
    // The callback holds the memory service by reference, so it may be called only while the
    // caller's service is alive.
    m_manager->startupSync(agents, projectRoot, [&memoryService](const Agent& agent) {
        return memoryService.loadMemories(agent);
    });
}

bool DatabaseMemoryIndex::isEmbeddingModelAvailable() const
{
    // The null test comes first, so a missing embedder reads as an unavailable model.
    return m_embedder && m_embedder->isModelAvailable();
}

void DatabaseMemoryIndex::generateEmbeddingInBackground(const QString& key, const QString& memoryId)
{
    // A database that does not open has been logged, and its memory is embedded by a later pass.
    if (const auto database = m_manager->database(key); database.ok())
        m_manager->generateEmbeddingAsync(memoryId, database.value());
}

void DatabaseMemoryIndex::generateEmbeddingsInBackground(const QString& projectRoot)
{
    m_manager->generateEmbeddingsInBackground(projectRoot);
}

void DatabaseMemoryIndex::generateGlobalEmbeddingsInBackground()
{
    m_manager->generateGlobalEmbeddingsInBackground();
}

Result<std::optional<QVector<float>>> DatabaseMemoryIndex::queryEmbedding(const QString& text)
{
    // No model is a success without a vector, so callers can tell "search by text alone" from an
    // embedding that was tried and failed.
    if (!isEmbeddingModelAvailable())
        return std::optional<QVector<float>>();
    // Not const, so that the vector can be moved out below instead of copied.
    Result<QVector<float>> vector = m_embedder->embedQuery(text);
    if (!vector.ok())
        return vector.reason();
    return std::optional<QVector<float>>(std::move(vector).value());
}
