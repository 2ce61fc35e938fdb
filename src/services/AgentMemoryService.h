#pragma once

#include "Agent.h"
#include "AgentMemory.h"
#include "MemoryAction.h"
#include "Result.h"

#include <QList>
#include <QString>
#include <QVector>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

class BackgroundWorker;
class FolderHandle;
class MemoryIndex;
class NoticeChannel;
class RuntimeClock;

// The one reader and writer of the agents' memory files and their `MEMORY.md` indexes, and their
// bridge to the memory databases: saves and updates are mirrored into the agent's database when its
// sync is on, deletes always remove the row. Keeps no cache: every call reads the folders again. May
// be called from any thread; changes to one folder's index are serialised.
class AgentMemoryService {
public:
    explicit AgentMemoryService(const RuntimeClock& clock);
    ~AgentMemoryService();

    // Set once at start, before any other thread uses the service; without it nothing is mirrored,
    // searched or embedded, and the files work the same.
    std::shared_ptr<MemoryIndex> memoryIndex;
    // Set once at start like memoryIndex: told of memory files and indexes that were refused or kept
    // aside, for the user.
    std::shared_ptr<NoticeChannel> notices;

    // The agent's own memories, newest first (a stable sort: ties keep folder and listing order).
    QList<AgentMemory> loadMemories(const Agent& agent) const;
    // The memories of the project's and the home's global memory folders, newest first.
    QList<AgentMemory> loadGlobalMemories(const Agent& agent) const;
    // One memory file; nothing when it cannot be read or is not a memory.
    std::optional<AgentMemory> parseMemoryFile(const QString& path) const;
    // Tells `notices`, when set.
    void tell(const QString& message) const;

    // Each fails with why the change could not be written; succeeds when it was (or had nothing to do).
    [[nodiscard]] Result<void> saveMemory(const AgentMemory& memory, const Agent& agent) const;
    [[nodiscard]] Result<void> updateMemory(const AgentMemory& memory, const Agent& agent) const;
    [[nodiscard]] Result<void> deleteMemory(const AgentMemory& memory, const Agent& agent) const;
    // Rewrites the index of each of the agent's folders that holds a readable memory.
    [[nodiscard]] Result<void> rebuildIndex(const Agent& agent) const;
    // Adds to the index of each of the agent's folders a line for every memory of the folder it does not
    // list (a save cut short between the file and its line); an index that lists them all is not written.
    [[nodiscard]] Result<void> completeIndex(const Agent& agent) const;
    [[nodiscard]] Result<void> applyMemoryAction(const MemoryAction& action, const Agent& agent) const;
    // The texts of the agent's index files, joined by line feeds; "" without any.
    QString loadMemoryIndex(const Agent& agent) const;

    // The agent-memory block for a new session's system prompt; "" when the agent has no memory.
    // May block for up to kQueryEmbeddingWait while the search text's embedding is computed, and while
    // a locked database keeps the search waiting: not for the GUI thread. Without `searchDatabase` the
    // block is made from the files alone (for a caller that found the database will not open).
    QString buildMemoryContext(const Agent& agent, const std::optional<QString>& userMessage,
                               bool searchDatabase = true) const;

    static constexpr int kDefaultMemoryLimit = 20;
    static constexpr int kQueryEmbeddingWaitMs = 5000;

    // The agent's database and the name its rows carry (MemoryDatabaseKey).
    static QString databaseKey(const Agent& agent);
    static QString globalDatabaseKey();
    static QString databaseAgentName(const Agent& agent);

private:
    // For each of the agent's folders that holds a readable memory, under the folder's lock: `write`
    // with the opened folder and its memories' index entries, newest first. Stops at the first error.
    [[nodiscard]] Result<void> writeIndexes(const Agent& agent,
                              const std::function<Result<void>(const FolderHandle&,
                                                               const QList<std::pair<QString, QString>>&)>&
                                  write) const;
    QList<AgentMemory> loadMemoriesFromDirectory(const QString& folder, MemoryStorage storage,
                                                 MemoryOwnership ownership) const;
    // The agent's memory file of that plain name, in the first of its folders that has one.
    std::optional<AgentMemory> findMemoryFile(const QString& fileName, const Agent& agent) const;
    // The key of the agent's database when there is an index and the database opens.
    std::optional<QString> resolveDatabase(const Agent& agent) const;
    void syncToDatabase(const AgentMemory& memory, const Agent& agent) const;
    std::optional<QVector<float>> generateQueryEmbedding(const QString& text) const;

    const RuntimeClock& m_clock;
    // Computes the search text's embedding while the caller waits a bounded time; an embedding the
    // caller stopped waiting for is left to finish on the shared threads, so that nothing, quitting
    // included, waits for it.
    std::unique_ptr<BackgroundWorker> m_queryEmbeddings;
};
