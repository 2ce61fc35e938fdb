/*
 * Decides when a memory database is opened and keeps its rows and vectors in step with the agents'
 * memories. Callers reach a database through its folder name: database() checks the name, opens
 * the file and keeps the handle in a map guarded by m_mutex. The start-up sync loads the memories
 * first, then opens the project's database and compares stored stamps with them row by row.
 * Vectors are made apart from the sync, by jobs on m_workers that hold their own shared pointers
 * to database and embedder.
 */
#include "MemoryDatabaseManager.h"

#include "AppPaths.h"
#include "JsonDate.h"
#include "MemoryDatabaseKey.h"
#include "RuntimeClock.h"
#include "UuidText.h"

#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QStringList>

namespace {

const Logger kLog(QStringLiteral("MemoryDatabaseManager"));

// Two directories come out as ["a: /x", "b: /y"], an empty list as []. Both values go through one
// arg() call, so a "%1" inside a path is not taken for a placeholder.
QString describe(const QList<AgentMemoryDirectory>& directories)
{
    QStringList entries;
    for (const AgentMemoryDirectory& directory : directories)
        entries.append(QStringLiteral("\"%1: %2\"").arg(toRaw(directory.storage), directory.path));
    return QLatin1Char('[') + entries.join(QLatin1String(", ")) + QLatin1Char(']');
}

// A folder name that stays inside the base folder.
bool isPlainFolderName(const QString& hash)
{
    // Refusing "/" also refuses "../x", so only the bare names "." and ".." need a test of their
    // own.
    return !hash.isEmpty() && hash != QLatin1String(".") && hash != QLatin1String("..") && !hash.contains(QLatin1Char('/'));
}

}  // namespace

MemoryDatabaseManager::MemoryDatabaseManager(const RuntimeClock& clock, QString baseDirectory,
                                             std::shared_ptr<MemoryEmbedder> embedder)
    : m_clock(clock), m_baseDirectory(std::move(baseDirectory)), m_embedder(std::move(embedder))
{
}

MemoryDatabaseManager::~MemoryDatabaseManager()
{
    // Jobs still queued or running hold pointers to the database and embedder, not to the manager;
    // waiting here means none of them outlives it.
    m_workers.waitForWork();
}

QString MemoryDatabaseManager::defaultBaseDirectory()
{
    return AppPaths::appSupportDirectory() + QStringLiteral("/memory");
}

QString MemoryDatabaseManager::databaseHash(const QString& projectRoot)
{
    return MemoryDatabaseKey::forProjectRoot(projectRoot);
}

QString MemoryDatabaseManager::databaseFilePath(const QString& hash) const
{
    // With the base "/m", the hash "home-me-app" gives "/m/home-me-app/memory.db". The hash is not
    // checked here; database() does that before it opens the path.
    return m_baseDirectory + QLatin1Char('/') + hash + QStringLiteral("/memory.db");
}

QString MemoryDatabaseManager::startupAgentKey(const Agent& agent)
{
    return MemoryDatabaseKey::agentName(agent);
}

Result<std::shared_ptr<MemoryDatabase>, MemoryDatabaseError> MemoryDatabaseManager::database(const QString& hash)
{
    // The lock is held across the open, so two threads asking for the same hash cannot both open
    // the file. The mutex is not recursive: code that already holds it must not call this method.
    std::lock_guard lock(m_mutex);
    if (const auto open = m_databases.constFind(hash); open != m_databases.constEnd())
        return *open;
    const QString path = databaseFilePath(hash);
    // The test comes before the open, so a name such as "a/b" or ".." never reaches the file
    // system. No SQLite call was made, hence the code 0.
    if (!isPlainFolderName(hash)) {
        const QString notAFolder = QStringLiteral("\"%1\" is not a folder name").arg(hash);
        kLog.info(QStringLiteral("Failed to open database at %1: %2").arg(path, notAFolder));
        return MemoryDatabaseError {0, path, notAFolder};
    }
    auto opened = MemoryDatabase::open(path);
    if (!opened.ok()) {
        kLog.info(QStringLiteral("Failed to open database at %1: %2").arg(path, opened.error()));
        return opened.reason();
    }
    std::shared_ptr<MemoryDatabase> database = std::move(opened).value();
    // Only a successful open is stored. A failed one leaves no entry, which is what lets a later
    // call try again.
    m_databases.insert(hash, database);
    return database;
}

bool MemoryDatabaseManager::hasDatabase(const QString& hash)
{
    {
        // The inner scope frees the mutex before the disk is asked, so a slow file system does not
        // hold up callers of database().
        std::lock_guard lock(m_mutex);
        if (m_databases.contains(hash))
            return true;
    }
    return QFileInfo::exists(databaseFilePath(hash));
}

Result<std::optional<QString>, MemoryDatabaseError> MemoryDatabaseManager::databasePath(const Agent& agent)
{
    return databasePath(agent, std::nullopt);
}

Result<std::optional<QString>, MemoryDatabaseError>
MemoryDatabaseManager::databasePath(const std::optional<Agent>& agent, const std::optional<QString>& fallbackProjectPath)
{
    // An empty key and the two dot names give an empty optional, not an error. Any other key is
    // opened, so asking for a path can fail for the same reasons as database().
    const QString hash = MemoryDatabaseKey::forAgentOrFolder(agent, fallbackProjectPath);
    // A key that is no folder name (the root "/.." gives "..") names no database, as no key does.
    if (hash.isEmpty() || hash == QLatin1String(".") || hash == QLatin1String(".."))
        return std::optional<QString>();
    const auto opened = database(hash);
    if (!opened.ok())
        return opened.reason();
    return std::optional<QString>(opened.value()->path());
}

void MemoryDatabaseManager::startupSync(const QList<Agent>& agents, const QString& projectRoot,
                                        const MemoryLoader& loadMemories)
{
    if (projectRoot.isEmpty()) {
        kLog.info(QStringLiteral("startupSync skipped — projectRoot: nil"));
        return;
    }
    // Keyed by position in `agents`, not by name, so two agents of the same name keep separate
    // lists. Agents with memory switched off get no entry.
    QHash<int, QList<AgentMemory>> memoriesByAgent;
    bool anyMemory = false;
    for (int index = 0; index < agents.size(); ++index) {
        if (agents[index].memoryEnabled) {
            // Everything is loaded before the database is touched, because whether there is any
            // memory decides if it may be created at all.
            memoriesByAgent.insert(index, loadMemories(agents[index]));
            anyMemory = anyMemory || !memoriesByAgent.value(index).isEmpty();
        }
    }
    // A project's database is made with its first memory, not for every registered project at start.
    const QString hash = databaseHash(projectRoot);
    // Both conditions are needed. With no memories but an existing database the sync goes on,
    // since rows whose files are gone must still be deleted.
    if (!anyMemory && !hasDatabase(hash)) {
        kLog.info(QStringLiteral("startupSync skipped — no memories yet, projectRoot: %1").arg(projectRoot));
        return;
    }
    const auto opened = database(hash);
    if (!opened.ok()) {
        kLog.info(QStringLiteral("startupSync skipped — projectRoot: %1").arg(projectRoot));
        return;
    }
    const std::shared_ptr<MemoryDatabase>& projectDatabase = opened.value();
    kLog.info(QStringLiteral("startupSync started — %1 agents, projectRoot: %2").arg(agents.size()).arg(projectRoot));
    for (const Agent& agent : agents) {
        kLog.info(QStringLiteral("  agent: %1 scope=%2 memoryEnabled=%3 filePath=%4")
                      .arg(agent.name, toRaw(agent.scope), agent.memoryEnabled ? QStringLiteral("true") : QStringLiteral("false"),
                           agent.filePath.isEmpty() ? QStringLiteral("nil") : agent.filePath));
    }
    for (int index = 0; index < agents.size(); ++index) {
        const Agent& agent = agents[index];
        // An agent with memory switched off is passed over and keeps its rows. One with memory on
        // but no memories is synced with an empty list, which deletes its rows.
        if (!agent.memoryEnabled)
            continue;
        const QList<AgentMemory> memories = memoriesByAgent.value(index);
        const QString agentKey = startupAgentKey(agent);
        kLog.info(QStringLiteral("Syncing %1 (scope=%2): %3 memories, dirs=%4")
                      .arg(agentKey, toRaw(agent.scope))
                      .arg(memories.size())
                      .arg(describe(agent.allMemoryDirectories())));
        // A failure ends the sync of this agent only; the loop goes on with the next one. Rows of
        // user-level agents in the list go into the project's database too, told apart by their
        // key.
        if (const auto synced = syncMemories(memories, agentKey, agent.memoryOwnership, *projectDatabase); !synced.ok())
            kLog.info(QStringLiteral("Sync failed for %1: %2").arg(agentKey, synced.error()));
    }
    // A failed clean-up only leaves old recall rows for the next start.
    projectDatabase->cleanupOldRecallLogs(kRecallLogRetentionDays, m_clock.now());
}

Result<void, MemoryDatabaseError> MemoryDatabaseManager::syncMemories(const QList<AgentMemory>& memories,
                                                                      const QString& agentKey,
                                                                      MemoryOwnership ownership,
                                                                      MemoryDatabase& database)
{
    // An earlier version saved a user agent's rows under its plain name: they move to its key once.
    const QLatin1String userPrefix("~user/");
    // "~user/reviewer" gives the old name "reviewer". The move must come before the stamps are
    // read: rows still under the old name would be missing from `stamps`, and each memory would be
    // written again as if new.
    if (agentKey.startsWith(userPrefix)) {
        if (const auto moved = database.moveAgentRows(agentKey.mid(userPrefix.size()), agentKey); !moved.ok())
            return moved;
    }
    const auto stored = database.memoryStamps(agentKey);
    if (!stored.ok())
        return stored.reason();
    const QHash<QString, QString>& stamps = stored.value();

    QSet<QString> current;
    for (const AgentMemory& memory : memories) {
        const QString id = UuidText::format(memory.id);
        current.insert(id);
        const auto stamp = stamps.constFind(id);
        // The stamps are compared as text and only for equality, so a file put back with an older
        // time is written as well. Both sides must use the same date format, or every start would
        // rewrite every row.
        if (stamp != stamps.constEnd() && *stamp == JsonDate::toInternetDateTime(memory.updatedAt))
            continue;
        if (const auto saved = database.upsertMemory(memory, agentKey, ownership); !saved.ok())
            return saved;
    }
    // `stamps` was read before the writes above, so it holds just the rows that existed then. If
    // the stored ids are A and B and the files hold B and C, then C is written and A deleted.
    for (auto stamp = stamps.constBegin(); stamp != stamps.constEnd(); ++stamp) {
        if (current.contains(stamp.key()))
            continue;
        if (const auto deleted = database.deleteMemory(stamp.key()); !deleted.ok())
            return deleted;
    }
    return {};
}

bool MemoryDatabaseManager::embeddingAvailable() const
{
    // A null embedder answers false here, so callers that test this first may dereference
    // m_embedder afterwards.
    return m_embedder && m_embedder->isModelAvailable();
}

void MemoryDatabaseManager::startEmbeddingPass(const std::shared_ptr<MemoryDatabase>& database)
{
    // The job copies both shared pointers, which keeps database and embedder alive until the pass
    // ends. The embedder is dereferenced without a check, so callers must have asked
    // embeddingAvailable() first.
    m_workers.runFromAnyThread([database, embedder = m_embedder] { generateMissingEmbeddings(*database, *embedder); });
}

void MemoryDatabaseManager::generateEmbeddingsInBackground(const QString& projectRoot)
{
    if (!embeddingAvailable())
        return;
    // A project without a database has nothing to embed; its database is not made for that.
    const QString hash = databaseHash(projectRoot);
    if (!hasDatabase(hash))
        return;
    if (const auto projectDatabase = database(hash); projectDatabase.ok())
        startEmbeddingPass(projectDatabase.value());
}

void MemoryDatabaseManager::generateGlobalEmbeddingsInBackground()
{
    if (!embeddingAvailable())
        return;
    // Unlike the project pass, this one does not ask whether the file exists; it opens the shared
    // database in any case.
    if (const auto shared = database(MemoryDatabaseKey::global()); shared.ok())
        startEmbeddingPass(shared.value());
}

void MemoryDatabaseManager::generateMissingEmbeddings(MemoryDatabase& database, MemoryEmbedder& embedder)
{
    const auto batchFailed = [](const QString& reason) {
        kLog.info(QStringLiteral("Batch embedding error: %1").arg(reason));
    };
    // The model is asked for again before each batch, so a pass stops between batches once it is
    // no longer available. With 120 rows and no failures, the batches are 50, 50 and 20.
    while (embedder.isModelAvailable()) {
        const auto batch = database.memoriesWithoutEmbedding(kEmbeddingBatchSize);
        if (!batch.ok())
            return batchFailed(batch.error());
        const QStringList ids = batch.value();
        if (ids.isEmpty())
            return;
        kLog.info(QStringLiteral("Generating embeddings for %1 memories").arg(ids.size()));

        int made = 0;
        for (const QString& id : ids) {
            const auto content = database.memoryContent(id);
            if (!content.ok())
                return batchFailed(content.error());
            const std::optional<QString> text = content.value();
            // A memory without content is skipped and not counted as made, so it cannot keep the
            // pass going.
            if (!text)
                continue;
            const Result<QVector<float>> vector = embedder.embed(*text);
            QString failure;
            if (!vector.ok())
                failure = vector.error();
            else if (const auto stored = database.updateEmbedding(id, vector.value()); !stored.ok())
                failure = stored.error();
            // A null string stands for success, so a reason that is empty but not null still
            // counts as a failure.
            if (!failure.isNull()) {
                kLog.info(QStringLiteral("Embedding generation failed for %1: %2").arg(id, failure));
                // One bad row does not end the pass. It still has no vector, so a later batch can
                // pick it up again.
                continue;
            }
            ++made;
        }
        // A batch that made nothing would be picked again unchanged; stopping keeps the pass finite.
        if (made == 0) {
            kLog.info(QStringLiteral("No embeddings generated — stopping to avoid retry loop"));
            return;
        }
        // One id is enough to tell whether any row is left; the next turn of the loop fetches the
        // full batch.
        const auto remaining = database.memoriesWithoutEmbedding(1);
        if (!remaining.ok())
            return batchFailed(remaining.error());
        if (remaining.value().isEmpty())
            return;
    }
}

void MemoryDatabaseManager::generateEmbeddingAsync(const QString& memoryId, const std::shared_ptr<MemoryDatabase>& database)
{
    if (!embeddingAvailable())
        return;
    // The id is copied because the job may run after the caller's string is gone. The job shares
    // the single worker with the passes, so it waits behind one that is running.
    m_workers.runFromAnyThread([memoryId, database, embedder = m_embedder] {
        const auto failed = [&](const QString& reason) {
            kLog.info(QStringLiteral("Single embedding failed for %1: %2").arg(memoryId, reason));
        };
        // The text is read when the job runs, not when it was queued, so an edit made in between
        // is what gets embedded.
        const auto content = database->memoryContent(memoryId);
        if (!content.ok())
            return failed(content.error());
        const std::optional<QString> text = content.value();
        if (!text)
            return;
        const Result<QVector<float>> vector = embedder->embed(*text);
        if (!vector.ok())
            return failed(vector.error());
        if (const auto stored = database->updateEmbedding(memoryId, vector.value()); !stored.ok())
            failed(stored.error());
    });
}

void MemoryDatabaseManager::waitForBackgroundWork()
{
    m_workers.waitForWork();
}
