#include "AgentMemoryService.h"

#include "AtomicFile.h"
#include "MemoryBlock.h"
#include "MemoryFileName.h"
#include "MemoryFileText.h"
#include "MemoryIndex.h"
#include "MemoryIndexFile.h"
#include "RuntimeClock.h"
#include "Utf8Text.h"
#include "UuidText.h"

#include <QDir>
#include <QFileInfo>
#include <QSemaphore>
#include <QThreadPool>
#include <QtConcurrent>

#include <algorithm>
#include <mutex>

namespace {

// A memory file is a short note; larger files are not memories.
constexpr qint64 kMaxMemoryFileBytes = 1024 * 1024;
const QLatin1String kGlobalDatabaseKey("_global");

void sortNewestFirst(QList<AgentMemory>& memories)
{
    std::stable_sort(memories.begin(), memories.end(),
                     [](const AgentMemory& a, const AgentMemory& b) { return a.updatedAt > b.updatedAt; });
}

std::optional<QString> writeMemoryFile(const QString& path, const AgentMemory& memory)
{
    QString error;
    if (!AtomicFile::write(path, MemoryFileText::serialize(memory).toUtf8(), &error))
        return error;
    return std::nullopt;
}

// Never destroyed, so that quitting does not wait for an embedding nobody waits for any more.
QThreadPool& queryEmbeddingPool()
{
    static QThreadPool* pool = new QThreadPool;
    return *pool;
}

}  // namespace

QString AgentMemoryService::globalDatabaseKey()
{
    return kGlobalDatabaseKey;
}

QString AgentMemoryService::databaseKey(const Agent& agent)
{
    if (agent.scope == AgentScope::User)
        return kGlobalDatabaseKey;
    const QString root = agent.projectRootDirectory();
    return root.isEmpty() ? QString() : Agent::encodedProjectRoot(root);
}

QString AgentMemoryService::databaseAgentName(const Agent& agent)
{
    return agent.filePath.isEmpty() ? agent.name : QFileInfo(agent.filePath).completeBaseName();
}

std::optional<AgentMemory> AgentMemoryService::parseMemoryFile(const QString& path) const
{
    const auto read = Utf8Text::readFile(path, kMaxMemoryFileBytes);
    const auto* text = std::get_if<QString>(&read);
    if (!text)
        return std::nullopt;
    return MemoryFileText::parse(*text, QFileInfo(path).absoluteFilePath(), m_clock.now());
}

QList<AgentMemory> AgentMemoryService::loadMemoriesFromDirectory(const QString& folder, MemoryStorage storage,
                                                                 MemoryOwnership ownership) const
{
    QList<AgentMemory> memories;
    if (folder.isEmpty())
        return memories;
    const QStringList names = QDir(folder).entryList(QDir::Files, QDir::Name);
    for (const QString& name : names) {
        if (!MemoryFileName::isMemoryFile(name))
            continue;
        if (std::optional<AgentMemory> memory = parseMemoryFile(folder + QLatin1Char('/') + name)) {
            memory->storage = storage;
            memory->ownership = ownership;
            memories << *memory;
        }
    }
    return memories;
}

QList<AgentMemory> AgentMemoryService::loadMemories(const Agent& agent) const
{
    QList<AgentMemory> memories;
    for (const AgentMemoryDirectory& folder : agent.allMemoryDirectories())
        memories << loadMemoriesFromDirectory(folder.path, folder.storage, MemoryOwnership::Agent);
    sortNewestFirst(memories);
    return memories;
}

QList<AgentMemory> AgentMemoryService::loadGlobalMemories(const Agent& agent) const
{
    const QString homeFolder = QDir::homePath() + QStringLiteral("/.claude/memory");
    const QString root = agent.projectRootDirectory();
    const QString projectFolder = root.isEmpty() ? QString() : root + QStringLiteral("/.claude/memory");
    QList<AgentMemory> memories = loadMemoriesFromDirectory(projectFolder, MemoryStorage::Shared, MemoryOwnership::Global);
    if (QDir::cleanPath(projectFolder) != QDir::cleanPath(homeFolder))
        memories << loadMemoriesFromDirectory(homeFolder, MemoryStorage::Private, MemoryOwnership::Global);
    sortNewestFirst(memories);
    return memories;
}

std::optional<QString> AgentMemoryService::saveMemory(const AgentMemory& memory, const Agent& agent) const
{
    const QString folder = agent.memoryDirectory(memory.storage);
    if (folder.isEmpty())
        return std::nullopt;
    if (!QDir().mkpath(folder))
        return QStringLiteral("The memory folder %1 could not be created; check its permissions.").arg(folder);
    const QString fileName = MemoryFileName::forName(memory.name);
    const QString path = folder + QLatin1Char('/') + fileName;
    if (auto error = writeMemoryFile(path, memory))
        return error;
    if (auto error = MemoryIndexFile::append(folder, fileName, memory.description))
        return error;
    // The row must carry the id every later reading of the file gives, or the database and the files
    // would disagree about which memory this is.
    AgentMemory saved = memory;
    saved.id = MemoryFileText::idForPath(QFileInfo(path).absoluteFilePath());
    saved.filePath = QFileInfo(path).absoluteFilePath();
    syncToDatabase(saved, agent);
    return std::nullopt;
}

std::optional<QString> AgentMemoryService::updateMemory(const AgentMemory& memory, const Agent& agent) const
{
    if (memory.filePath.isEmpty())
        return std::nullopt;
    AgentMemory updated = memory;
    updated.updatedAt = m_clock.now();
    if (auto error = writeMemoryFile(memory.filePath, updated))
        return error;
    syncToDatabase(updated, agent);
    return std::nullopt;
}

std::optional<QString> AgentMemoryService::deleteMemory(const AgentMemory& memory, const Agent& agent) const
{
    if (memory.filePath.isEmpty())
        return std::nullopt;
    const QFileInfo file(memory.filePath);
    QFile::remove(memory.filePath);
    if (auto error = MemoryIndexFile::remove(file.absolutePath(), file.fileName()))
        return error;
    if (const std::optional<QString> key = resolveDatabase(agent))
        memoryIndex->deleteMemory(*key, UuidText::format(memory.id));
    return std::nullopt;
}

std::optional<QString> AgentMemoryService::rebuildIndex(const Agent& agent) const
{
    for (const AgentMemoryDirectory& folder : agent.allMemoryDirectories()) {
        // Listed under the lock, so that a memory saved meanwhile is either listed here or appended after.
        const MemoryIndexFile::FolderLock lock(folder.path);
        QList<AgentMemory> memories = loadMemoriesFromDirectory(folder.path, folder.storage, MemoryOwnership::Agent);
        if (memories.isEmpty())
            continue;
        sortNewestFirst(memories);
        QList<MemoryIndexFile::Entry> entries;
        for (const AgentMemory& memory : memories)
            entries.append({QFileInfo(memory.filePath).fileName(), memory.description});
        if (auto error = MemoryIndexFile::writeLocked(folder.path, MemoryIndexFile::text(entries)))
            return error;
    }
    return std::nullopt;
}

std::optional<QString> AgentMemoryService::applyMemoryAction(const MemoryAction& action, const Agent& agent) const
{
    if (const auto* create = std::get_if<MemoryAction::Create>(&action.change)) {
        AgentMemory memory;
        memory.name = create->name;
        memory.description = create->description;
        memory.type = create->type;
        memory.content = create->content;
        memory.createdAt = m_clock.now();
        memory.updatedAt = memory.createdAt;
        memory.storage = agent.memoryStorage;
        return saveMemory(memory, agent);
    }
    if (const auto* update = std::get_if<MemoryAction::Update>(&action.change)) {
        std::optional<AgentMemory> memory = findMemoryFile(update->existingFile, agent);
        if (!memory)
            return std::nullopt;
        memory->content = update->content;
        return updateMemory(*memory, agent);
    }
    const auto& removal = std::get<MemoryAction::Delete>(action.change);
    const std::optional<AgentMemory> memory = findMemoryFile(removal.existingFile, agent);
    return memory ? deleteMemory(*memory, agent) : std::nullopt;
}

std::optional<AgentMemory> AgentMemoryService::findMemoryFile(const QString& fileName, const Agent& agent) const
{
    // The name comes from a model's reply: it must not reach outside the agent's folders.
    if (fileName.isEmpty() || fileName.contains(QLatin1Char('/')) || fileName == QLatin1String(".")
        || fileName == QLatin1String(".."))
        return std::nullopt;
    for (const AgentMemoryDirectory& folder : agent.allMemoryDirectories()) {
        if (std::optional<AgentMemory> memory = parseMemoryFile(folder.path + QLatin1Char('/') + fileName)) {
            memory->storage = folder.storage;
            return memory;
        }
    }
    return std::nullopt;
}

QString AgentMemoryService::loadMemoryIndex(const Agent& agent) const
{
    QStringList texts;
    for (const AgentMemoryDirectory& folder : agent.allMemoryDirectories()) {
        const auto read = Utf8Text::readFile(MemoryIndexFile::path(folder.path), kMaxMemoryFileBytes);
        if (const auto* text = std::get_if<QString>(&read))
            texts << *text;
    }
    return texts.join(QLatin1Char('\n'));
}

std::optional<QString> AgentMemoryService::resolveDatabase(const Agent& agent) const
{
    if (!memoryIndex)
        return std::nullopt;
    const QString key = databaseKey(agent);
    if (key.isEmpty() || !memoryIndex->hasDatabase(key))
        return std::nullopt;
    return key;
}

void AgentMemoryService::syncToDatabase(const AgentMemory& memory, const Agent& agent) const
{
    if (!agent.memoryDbSyncEnabled)
        return;
    const std::optional<QString> key = resolveDatabase(agent);
    if (!key)
        return;
    const bool global = agent.memoryOwnership == MemoryOwnership::Global;
    memoryIndex->upsertMemory(*key, memory, global ? QString(kGlobalDatabaseKey) : databaseAgentName(agent),
                              agent.memoryOwnership);
    if (agent.memoryEmbeddingEnabled && memoryIndex->isEmbeddingModelAvailable())
        memoryIndex->generateEmbeddingInBackground(*key, UuidText::format(memory.id));
}

std::optional<QVector<float>> AgentMemoryService::generateQueryEmbedding(const QString& text) const
{
    if (!memoryIndex || !memoryIndex->isEmbeddingModelAvailable())
        return std::nullopt;
    // The task may finish after the caller stopped waiting: it then writes into a slot nobody reads.
    struct Slot {
        std::mutex mutex;
        std::optional<QVector<float>> embedding;
        QSemaphore done;
    };
    auto slot = std::make_shared<Slot>();
    QtConcurrent::run(&queryEmbeddingPool(), [slot, index = memoryIndex, text] {
        std::optional<QVector<float>> embedding = index->queryEmbedding(text);
        {
            std::lock_guard lock(slot->mutex);
            slot->embedding = std::move(embedding);
        }
        slot->done.release();
    });
    slot->done.tryAcquire(1, kQueryEmbeddingWaitMs);
    std::lock_guard lock(slot->mutex);
    return slot->embedding;
}

QString AgentMemoryService::buildMemoryContext(const Agent& agent, const std::optional<QString>& userMessage) const
{
    const QList<AgentMemory> memories = loadMemories(agent) + loadGlobalMemories(agent);
    if (memories.isEmpty())
        return QString();
    std::optional<MemoryBlock::Search> search;
    if (const std::optional<QString> key = resolveDatabase(agent)) {
        search = [this, &agent, &userMessage, key = *key](int freeSlots) -> QStringList {
            QStringList queryParts;
            if (!agent.description.isEmpty())
                queryParts << agent.description;
            if (userMessage && !userMessage->isEmpty())
                queryParts << *userMessage;
            const QString query = queryParts.isEmpty() ? agent.name : queryParts.join(QLatin1Char(' '));
            if (query.isEmpty())
                return {};
            MemoryIndex::SearchRequest request {query, generateQueryEmbedding(query), databaseAgentName(agent),
                                                QStringLiteral("self"), freeSlots, 0.5};
            return memoryIndex->hybridSearch(key, request).value_or(QStringList());
        };
    }
    return MemoryBlock::text(MemoryBlock::select(memories, agent.memoryLimit.value_or(kDefaultMemoryLimit), search));
}
