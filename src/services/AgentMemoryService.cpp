/*
 * Keeps each memory in step in three places: its file, its line in the folder's index and its
 * database row. A change opens the folder through a FolderHandle and writes or removes the file
 * first; the index and the database follow once that has succeeded, so the files decide what
 * exists. Loading reads the folders and needs no database. buildMemoryContext brings both sides
 * together: the files supply the memories, and a database search, when one can be opened, is
 * handed to the selection. The object itself holds just the clock, the worker for query embeddings
 * and the two services set at start.
 */
#include "AgentMemoryService.h"

#include "BackgroundWorker.h"
#include "FolderHandle.h"
#include "Logger.h"
#include "MemoryBlock.h"
#include "MemoryDatabaseKey.h"
#include "MemoryFileName.h"
#include "MemoryFileText.h"
#include "MemoryIndex.h"
#include "MemoryIndexFile.h"
#include "NoticeChannel.h"
#include "RuntimeClock.h"
#include "Utf8Text.h"
#include "UuidText.h"

#include <QDir>
#include <QFileInfo>
#include <QSemaphore>

#include <algorithm>
#include <mutex>

namespace {

const Logger kLog(QStringLiteral("MemoryIndex"));

// A memory file is a short note; larger files are not memories.
constexpr qint64 kMaxMemoryFileBytes = 1024 * 1024;

// Memories with equal times keep their incoming order: times 5, 9, 5 become 9, 5, 5, with the two
// fives as they were loaded.
void sortNewestFirst(QList<AgentMemory>& memories)
{
    std::stable_sort(memories.begin(), memories.end(),
                     [](const AgentMemory& a, const AgentMemory& b) { return a.updatedAt > b.updatedAt; });
}

// The ".claude/agent-memory" folder that holds the agent's memory folder of that storage: from there
// down, every folder must be a real one.
QString memoryRootOf(const Agent& agent, MemoryStorage storage)
{
    // An agent without a folder for this storage gives an empty root; callers test the folder path
    // before they open anything.
    const QString folder = agent.memoryDirectory(storage);
    if (folder.isEmpty())
        return QString();
    // For "/p/.claude/agent-memory/bo" the marker starts at 2 and is 22 long, so the first 23
    // characters stay: "/p/.claude/agent-memory", without the closing slash. The last occurrence
    // counts, because the project itself may lie below a folder of the same name. The path must
    // contain the marker; the arithmetic has no case for -1.
    const QString marker = QStringLiteral("/.claude/agent-memory/");
    return folder.left(folder.lastIndexOf(marker) + marker.size() - 1);
}

// The agent's memory folder that holds `path`, opened for changes; the error when the path lies in none
// of them or the folder is a link.
Result<FolderHandle> openFolderOf(const QString& path, const Agent& agent)
{
    // The folder is compared with the agent's known ones instead of being opened as given, so a
    // memory whose path points elsewhere cannot lead to a write there. Both sides go through
    // cleanPath, so "a//b" and "a/./b" match "a/b"; it works on the text alone and does not
    // resolve links, which is left to the open below.
    const QString folder = QFileInfo(path).absolutePath();
    for (const AgentMemoryDirectory& known : agent.allMemoryDirectories()) {
        // The known path is the one opened, together with the root that belongs to its storage.
        if (QDir::cleanPath(known.path) == QDir::cleanPath(folder))
            return FolderHandle::open(memoryRootOf(agent, known.storage), known.path, false);
    }
    return Failure {QStringLiteral("%1 is not in a memory folder of the agent %2.").arg(path, agent.name)};
}

// Writes the memory under its own name, or the first free one after it ("name-2.md", ...): a new
// memory never replaces another. The file name written, or the error.
Result<QString> createMemoryFile(const FolderHandle& folder, const AgentMemory& memory)
{
    const QString fileName = MemoryFileName::forName(memory.name);
    // Cuts off ".md": "note.md" gives the stem "note", and the names tried are "note.md",
    // "note-2.md", "note-3.md" and so on.
    const QString stem = fileName.chopped(3);
    const QByteArray bytes = MemoryFileText::serialize(memory).toUtf8();
    for (int attempt = 1;; ++attempt) {
        const QString candidate = attempt == 1 ? fileName : QStringLiteral("%1-%2.md").arg(stem).arg(attempt);
        // Trying to create the file is itself the test for a free name. Asking first and writing
        // afterwards would leave a gap in which another writer could take the name.
        const Result<void, AtomicFile::NotPlaced> written = folder.create(candidate, bytes);
        if (written.ok())
            return candidate;
        // A name already taken is the one failure that leads to another try. Any other, such as a
        // folder that cannot be written, would come back for each name, and the loop has no upper
        // bound.
        if (!written.reason().existed)
            return failureOf(written.reason());
    }
}

}  // namespace

AgentMemoryService::AgentMemoryService(const RuntimeClock& clock)
    : m_clock(clock),
      m_queryEmbeddings(std::make_unique<BackgroundWorker>(1, nullptr, BackgroundWorker::Leftover::LeaveIt))
{
}

// Defined here and not in the header, because the unique_ptr needs the complete BackgroundWorker
// type to delete it.
AgentMemoryService::~AgentMemoryService() = default;

QString AgentMemoryService::globalDatabaseKey()
{
    return MemoryDatabaseKey::global();
}

QString AgentMemoryService::databaseKey(const Agent& agent)
{
    return MemoryDatabaseKey::forAgent(agent);
}

QString AgentMemoryService::databaseAgentName(const Agent& agent)
{
    return MemoryDatabaseKey::agentName(agent);
}

void AgentMemoryService::tell(const QString& message) const
{
    if (notices)
        notices->tell(message);
}

std::optional<AgentMemory> AgentMemoryService::parseMemoryFile(const QString& path) const
{
    const auto read = Utf8Text::readFile(path, kMaxMemoryFileBytes);
    if (!read.ok()) {
        // A file that vanished meanwhile is no news; one that is there and cannot be taken is.
        if (const FileReadError& error = read.reason(); error.reason != FileReadError::Reason::Missing)
            tell(QStringLiteral("%1. It is not used as a memory; fix or remove it.").arg(error.message()));
        return std::nullopt;
    }
    // The path is made absolute so that a memory read here matches the one saveMemory recorded,
    // which takes its id from the absolute path too.
    return MemoryFileText::parse(read.value(), QFileInfo(path).absoluteFilePath(), m_clock.now());
}

QList<AgentMemory> AgentMemoryService::loadMemoriesFromDirectory(const QString& folder, MemoryStorage storage,
                                                                 MemoryOwnership ownership) const
{
    QList<AgentMemory> memories;
    // QDir takes an empty path for the current directory, so without this check an agent with no
    // project root would load whatever lies there.
    if (folder.isEmpty())
        return memories;
    // Sorting by name fixes the order among memories of equal age, since the later sort by time is
    // stable. Subfolders are not searched.
    const QStringList names = QDir(folder).entryList(QDir::Files, QDir::Name);
    for (const QString& name : names) {
        if (!MemoryFileName::isMemoryFile(name))
            continue;
        // A file that cannot be read or parsed is left out and the rest still load. Storage and
        // ownership are set from the folder the file was found in, whatever the file itself says.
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
    // The project's folder comes first, so its memories precede the home's when their times are
    // equal. Without a project root the path is empty and this loads nothing.
    QList<AgentMemory> memories = loadMemoriesFromDirectory(projectFolder, MemoryStorage::Shared, MemoryOwnership::Global);
    // When the project root is the home folder, both paths name the same folder and each memory
    // would be listed twice.
    if (QDir::cleanPath(projectFolder) != QDir::cleanPath(homeFolder))
        memories << loadMemoriesFromDirectory(homeFolder, MemoryStorage::Private, MemoryOwnership::Global);
    sortNewestFirst(memories);
    return memories;
}

// Works in the order file, index line, database row. A failure at the file leaves nothing listed.
// A failure at the index line leaves a file that completeIndex can list later. An agent without a
// folder for the memory's storage has nowhere to save, which counts as success.
Result<void> AgentMemoryService::saveMemory(const AgentMemory& memory, const Agent& agent) const
{
    const QString folderPath = agent.memoryDirectory(memory.storage);
    if (folderPath.isEmpty())
        return {};
    const Result<FolderHandle> opened = FolderHandle::open(memoryRootOf(agent, memory.storage), folderPath, true);
    if (!opened.ok())
        return Failure {opened.error()};
    const FolderHandle& folder = opened.value();
    // The name that comes back may differ from the one the memory's name gives, "note-2.md"
    // instead of "note.md", so the index line and the id below are made from this one.
    const Result<QString> created = createMemoryFile(folder, memory);
    if (!created.ok())
        return Failure {created.error()};
    const QString& fileName = created.value();
    if (Result<void> listed = MemoryIndexFile::append(folder, fileName, memory.description, notices.get()); !listed.ok())
        return listed;
    // The row must carry the id every later reading of the file gives, or the database and the files
    // would disagree about which memory this is.
    AgentMemory saved = memory;
    saved.filePath = QFileInfo(folder.filePath(fileName)).absoluteFilePath();
    saved.id = MemoryFileText::idForPath(saved.filePath);
    syncToDatabase(saved, agent);
    return {};
}

// Rewrites the file the memory was loaded from, under the same file name, so its path and the id
// derived from it stay valid. A memory without a path was never loaded from or saved to a file,
// and there is nothing to update.
Result<void> AgentMemoryService::updateMemory(const AgentMemory& memory, const Agent& agent) const
{
    if (memory.filePath.isEmpty())
        return {};
    const Result<FolderHandle> opened = openFolderOf(memory.filePath, agent);
    if (!opened.ok())
        return Failure {opened.error()};
    AgentMemory updated = memory;
    // The time is stamped on a copy; the caller's memory keeps the old one. File and row both come
    // from this copy and so agree on the time.
    updated.updatedAt = m_clock.now();
    if (Result<void> written = opened.value().replace(QFileInfo(memory.filePath).fileName(),
                                                      MemoryFileText::serialize(updated).toUtf8());
        !written.ok())
        return written;
    syncToDatabase(updated, agent);
    return {};
}

Result<void> AgentMemoryService::deleteMemory(const AgentMemory& memory, const Agent& agent) const
{
    if (memory.filePath.isEmpty())
        return {};
    const Result<FolderHandle> opened = openFolderOf(memory.filePath, agent);
    if (!opened.ok())
        return Failure {opened.error()};
    const FolderHandle& folder = opened.value();
    // While the file stays, so do its index line and its row: the memory is still there for the user.
    if (Result<void> removed = folder.remove(QFileInfo(memory.filePath).fileName()); !removed.ok())
        return Failure {QStringLiteral("The memory \"%1\" was not deleted. %2; check the memory folder can be written, "
                              "then try again.")
                            .arg(memory.name, removed.error())};
    if (Result<void> unlisted = MemoryIndexFile::remove(folder, QFileInfo(memory.filePath).fileName()); !unlisted.ok())
        return unlisted;
    // Unlike syncToDatabase this does not ask whether the agent's sync is on: a row may date from
    // a time when it was, and would otherwise outlive its file.
    const std::optional<QString> key = resolveDatabase(agent);
    if (!key)
        return {};
    if (const auto dropped = memoryIndex->deleteMemory(*key, UuidText::format(memory.id)); !dropped.ok())
        return Failure {QStringLiteral("The memory \"%1\" was deleted, but the memory database could not drop it "
                                       "(%2), so a search may still find it; it is dropped when the agent's memories "
                                       "are next synced.")
                            .arg(memory.name, dropped.reason().detail)};
    return {};
}

Result<void> AgentMemoryService::rebuildIndex(const Agent& agent) const
{
    return writeIndexes(agent, [this](const FolderHandle& folder, const QList<MemoryIndexFile::Entry>& entries) {
        // Replaces the whole index text, dropping lines for files that are gone. The variant
        // ending in Locked is used because writeIndexes already holds the folder's lock.
        return MemoryIndexFile::writeLocked(folder, MemoryIndexFile::text(entries), notices.get());
    });
}

Result<void> AgentMemoryService::completeIndex(const Agent& agent) const
{
    return writeIndexes(agent, [this](const FolderHandle& folder, const QList<MemoryIndexFile::Entry>& entries) {
        // Lines already in the index stay; the entries are what it is compared with. The lock is
        // held by writeIndexes here too.
        return MemoryIndexFile::addMissingLocked(folder, entries, notices.get());
    });
}

// The lock is taken anew for each folder and released before the next. An error ends the loop, and
// the indexes of folders handled earlier stay written.
Result<void> AgentMemoryService::writeIndexes(
    const Agent& agent,
    const std::function<Result<void>(const FolderHandle&, const QList<MemoryIndexFile::Entry>&)>& write) const
{
    for (const AgentMemoryDirectory& directory : agent.allMemoryDirectories()) {
        // Listed under the lock, so that a memory saved meanwhile is either listed here or appended after.
        const MemoryIndexFile::FolderLock lock(directory.path);
        QList<AgentMemory> memories =
            loadMemoriesFromDirectory(directory.path, directory.storage, MemoryOwnership::Agent);
        // Skipped before the folder is opened, so one that does not exist yet is no error. An
        // index in a folder without readable memories is left as it is.
        if (memories.isEmpty())
            continue;
        const Result<FolderHandle> opened = FolderHandle::open(memoryRootOf(agent, directory.storage), directory.path, false);
        if (!opened.ok())
            return Failure {opened.error()};
        sortNewestFirst(memories);
        QList<MemoryIndexFile::Entry> entries;
        for (const AgentMemory& memory : memories)
            entries.append({QFileInfo(memory.filePath).fileName(), memory.description});
        if (Result<void> written = write(opened.value(), entries); !written.ok())
            return written;
    }
    return {};
}

Result<void> AgentMemoryService::applyMemoryAction(const MemoryAction& action, const Agent& agent) const
{
    if (const auto* create = std::get_if<MemoryAction::Create>(&action.change)) {
        AgentMemory memory;
        memory.name = create->name;
        memory.description = create->description;
        memory.type = create->type;
        memory.content = create->content;
        memory.createdAt = m_clock.now();
        // Copied instead of asking the clock again, so a new memory has exactly equal times.
        memory.updatedAt = memory.createdAt;
        memory.storage = agent.memoryStorage;
        return saveMemory(memory, agent);
    }
    if (const auto* update = std::get_if<MemoryAction::Update>(&action.change)) {
        // The memory is read afresh from its file, so the name, description and creation time come
        // from there and the action replaces the content alone.
        std::optional<AgentMemory> memory = findMemoryFile(update->existingFile, agent);
        // A name that matches no file is passed over as success; the same holds for a removal
        // below.
        if (!memory)
            return {};
        memory->content = update->content;
        return updateMemory(*memory, agent);
    }
    // std::get throws when the variant holds another type. A new kind of change therefore needs
    // its own branch above this line.
    const auto& removal = std::get<MemoryAction::Delete>(action.change);
    const std::optional<AgentMemory> memory = findMemoryFile(removal.existingFile, agent);
    return memory ? deleteMemory(*memory, agent) : Result<void>();
}

std::optional<AgentMemory> AgentMemoryService::findMemoryFile(const QString& fileName, const Agent& agent) const
{
    // The name comes from a model's reply: it must not reach outside the agent's folders.
    if (fileName.isEmpty() || fileName.contains(QLatin1Char('/')) || fileName == QLatin1String(".")
        || fileName == QLatin1String(".."))
        return std::nullopt;
    for (const AgentMemoryDirectory& folder : agent.allMemoryDirectories()) {
        // A folder without the file, or with one that cannot be read, passes the search on to the
        // next, so the first readable file wins.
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
        // A folder whose index is missing or unreadable adds nothing, not even an empty line, and
        // the user is not told.
        if (read.ok())
            texts << read.value();
    }
    return texts.join(QLatin1Char('\n'));
}

// Answers nothing for three cases alike: no index service, no key for the agent, or a database
// that will not open. Callers then carry on with the files.
std::optional<QString> AgentMemoryService::resolveDatabase(const Agent& agent) const
{
    if (!memoryIndex)
        return std::nullopt;
    const QString key = databaseKey(agent);
    // A database that does not open has been logged; the memory files still serve without it.
    if (key.isEmpty() || !memoryIndex->openDatabase(key).ok())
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
    // The file is saved; a row that was not written is written by the next launch's sync.
    if (const auto written = memoryIndex->upsertMemory(
            *key, memory, global ? MemoryDatabaseKey::global() : databaseAgentName(agent), agent.memoryOwnership);
        !written.ok())
        kLog.info(QStringLiteral("Upsert failed: ") + written.error());
    // Runs in the background, so saving does not wait for the model. The embedding is requested by
    // key and id, which is why the row is written first.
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
    // Shared between the caller and the task, so it lives until the later of the two is done with
    // it. The task also holds its own copies of the index pointer and the text and uses nothing of
    // this object, which may be gone by then.
    auto slot = std::make_shared<Slot>();
    m_queryEmbeddings->runFromAnyThread([slot, index = memoryIndex, text] {
        const Result<std::optional<QVector<float>>> made = index->queryEmbedding(text);
        // Without the vector the search uses the full text alone.
        if (!made.ok())
            kLog.info(QStringLiteral("Query embedding failed: ") + made.error());
        std::optional<QVector<float>> embedding = made.ok() ? made.value() : std::nullopt;
        {
            // The caller may have given up waiting and be reading the slot at this very moment,
            // hence the lock.
            std::lock_guard lock(slot->mutex);
            slot->embedding = std::move(embedding);
        }
        // Released after the slot is filled, so a caller woken by it finds the embedding there.
        slot->done.release();
    });
    // The answer is ignored on purpose: after 5000 ms the slot is normally still empty and the
    // search goes on without a vector, while one that arrived at the last moment is still used.
    slot->done.tryAcquire(1, kQueryEmbeddingWaitMs);
    std::lock_guard lock(slot->mutex);
    return slot->embedding;
}

QString AgentMemoryService::buildMemoryContext(const Agent& agent, const std::optional<QString>& userMessage,
                                               bool searchDatabase) const
{
    const QList<AgentMemory> memories = loadMemories(agent) + loadGlobalMemories(agent);
    if (memories.isEmpty())
        return QString();
    std::optional<MemoryBlock::Search> search;
    if (const std::optional<QString> key = searchDatabase ? resolveDatabase(agent) : std::nullopt) {
        // Captures the agent and the message by reference, which holds because the selection that
        // may call it runs before this method returns. The query's embedding is therefore computed
        // when the selection asks for a search, and not otherwise.
        search = [this, &agent, &userMessage, key = *key](int freeSlots) -> QStringList {
            QStringList queryParts;
            if (!agent.description.isEmpty())
                queryParts << agent.description;
            if (userMessage && !userMessage->isEmpty())
                queryParts << *userMessage;
            // The description "Reviews code" and the message "fix login" give "Reviews code fix
            // login". With neither, the agent's name is searched for; an empty name means no
            // search.
            const QString query = queryParts.isEmpty() ? agent.name : queryParts.join(QLatin1Char(' '));
            if (query.isEmpty())
                return {};
            MemoryIndex::SearchRequest request {query, generateQueryEmbedding(query), databaseAgentName(agent),
                                                QStringLiteral("self"), freeSlots, 0.5};
            const Result<QStringList, MemoryDatabaseError> found = memoryIndex->hybridSearch(key, request);
            // Without the search the newest memories fill the block.
            if (!found.ok()) {
                kLog.info(QStringLiteral("Search failed: ") + found.error());
                return {};
            }
            return found.value();
        };
    }
    // An unset limit becomes 20; a limit that is set is passed on as it stands. `search` stays
    // empty when the caller asked for files alone or the database did not open.
    return MemoryBlock::text(MemoryBlock::select(memories, agent.memoryLimit.value_or(kDefaultMemoryLimit), search));
}
