#include "DatabaseMemoryIndex.h"

#include "AgentMemoryService.h"
#include "Logger.h"
#include "MemoryDatabaseManager.h"
#include "MemoryEmbedder.h"

namespace {

const Logger kLog(QStringLiteral("MemoryIndex"));

// True when there was no error; the error goes to the console.
bool succeeded(const Result<void, MemoryDatabaseError>& done, const QString& action)
{
    if (!done.ok())
        kLog.info(QStringLiteral("%1 failed: %2").arg(action, done.error()));
    return done.ok();
}

}  // namespace

DatabaseMemoryIndex::DatabaseMemoryIndex(std::shared_ptr<MemoryDatabaseManager> manager,
                                         std::shared_ptr<MemoryEmbedder> embedder)
    : m_manager(std::move(manager)), m_embedder(std::move(embedder))
{
}

bool DatabaseMemoryIndex::hasDatabase(const QString& key)
{
    return m_manager->database(key) != nullptr;
}

bool DatabaseMemoryIndex::upsertMemory(const QString& key, const AgentMemory& memory, const QString& agentName,
                                       MemoryOwnership ownership)
{
    const std::shared_ptr<MemoryDatabase> database = m_manager->database(key);
    return database && succeeded(database->upsertMemory(memory, agentName, ownership), QStringLiteral("Upsert"));
}

bool DatabaseMemoryIndex::deleteMemory(const QString& key, const QString& memoryId)
{
    const std::shared_ptr<MemoryDatabase> database = m_manager->database(key);
    return database && succeeded(database->deleteMemory(memoryId), QStringLiteral("Delete"));
}

std::optional<QStringList> DatabaseMemoryIndex::hybridSearch(const QString& key, const SearchRequest& request)
{
    const std::shared_ptr<MemoryDatabase> database = m_manager->database(key);
    if (!database)
        return std::nullopt;
    auto found = database->hybridSearch(request.query, request.queryEmbedding, request.agentName, request.scope,
                                        request.limit, request.alpha);
    if (!found.ok()) {
        kLog.info(QStringLiteral("Search failed: ") + found.error());
        return std::nullopt;
    }
    QStringList ids;
    for (const MemorySearchResult& result : found.value())
        ids << result.id;
    return ids;
}

void DatabaseMemoryIndex::syncMemories(const QString& key, const QList<AgentMemory>& memories,
                                       const QString& agentName, MemoryOwnership ownership)
{
    if (const std::shared_ptr<MemoryDatabase> database = m_manager->database(key))
        m_manager->syncMemories(memories, agentName, ownership, *database);
}

void DatabaseMemoryIndex::startupSync(const QList<Agent>& agents, const AgentMemoryService& memoryService,
                                      const QString& projectRoot)
{
    m_manager->startupSync(agents, projectRoot, [&memoryService](const Agent& agent) {
        return memoryService.loadMemories(agent);
    });
}

bool DatabaseMemoryIndex::isEmbeddingModelAvailable() const
{
    return m_embedder && m_embedder->isModelAvailable();
}

void DatabaseMemoryIndex::generateEmbeddingInBackground(const QString& key, const QString& memoryId)
{
    if (const std::shared_ptr<MemoryDatabase> database = m_manager->database(key))
        m_manager->generateEmbeddingAsync(memoryId, database);
}

void DatabaseMemoryIndex::generateEmbeddingsInBackground(const QString& projectRoot)
{
    m_manager->generateEmbeddingsInBackground(projectRoot);
}

void DatabaseMemoryIndex::generateGlobalEmbeddingsInBackground()
{
    m_manager->generateGlobalEmbeddingsInBackground();
}

std::optional<QVector<float>> DatabaseMemoryIndex::queryEmbedding(const QString& text)
{
    if (!isEmbeddingModelAvailable())
        return std::nullopt;
    Result<QVector<float>> vector = m_embedder->embedQuery(text);
    if (!vector.ok()) {
        kLog.info(QStringLiteral("Query embedding failed: ") + vector.error());
        return std::nullopt;
    }
    return std::move(vector).value();
}
