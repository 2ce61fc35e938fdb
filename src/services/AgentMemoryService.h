#pragma once

#include "Agent.h"
#include "AgentMemory.h"
#include "MemoryAction.h"

#include <QList>
#include <QString>
#include <QVector>

#include <memory>
#include <optional>

class MemoryIndex;
class RuntimeClock;

// The one reader and writer of the agents' memory files and their `MEMORY.md` indexes, and their
// bridge to the memory databases: saves and updates are mirrored into the agent's database when its
// sync is on, deletes always remove the row. Keeps no cache: every call reads the folders again. May
// be called from any thread; changes to one folder's index are serialised.
class AgentMemoryService {
public:
    explicit AgentMemoryService(const RuntimeClock& clock) : m_clock(clock) {}

    // Set once at start, before any other thread uses the service; without it nothing is mirrored,
    // searched or embedded, and the files work the same.
    std::shared_ptr<MemoryIndex> memoryIndex;

    // The agent's own memories, newest first (a stable sort: ties keep folder and listing order).
    QList<AgentMemory> loadMemories(const Agent& agent) const;
    // The memories of the project's and the home's global memory folders, newest first.
    QList<AgentMemory> loadGlobalMemories(const Agent& agent) const;
    // One memory file; nothing when it cannot be read or is not a memory.
    std::optional<AgentMemory> parseMemoryFile(const QString& path) const;

    // Each returns why the change could not be written; nothing when it was (or had nothing to do).
    [[nodiscard]] std::optional<QString> saveMemory(const AgentMemory& memory, const Agent& agent) const;
    [[nodiscard]] std::optional<QString> updateMemory(const AgentMemory& memory, const Agent& agent) const;
    [[nodiscard]] std::optional<QString> deleteMemory(const AgentMemory& memory, const Agent& agent) const;
    // Rewrites the index of each of the agent's folders that holds a readable memory.
    [[nodiscard]] std::optional<QString> rebuildIndex(const Agent& agent) const;
    [[nodiscard]] std::optional<QString> applyMemoryAction(const MemoryAction& action, const Agent& agent) const;
    // The texts of the agent's index files, joined by line feeds; "" without any.
    QString loadMemoryIndex(const Agent& agent) const;

    // The agent-memory block for a new session's system prompt; "" when the agent has no memory.
    // May block for up to kQueryEmbeddingWait while the search text's embedding is computed.
    QString buildMemoryContext(const Agent& agent, const std::optional<QString>& userMessage) const;

    static constexpr int kDefaultMemoryLimit = 20;
    static constexpr int kQueryEmbeddingWaitMs = 5000;

    // The key of the agent's memory database: "_global" for a user-level agent, else its project's
    // encoded root; empty when it has none.
    static QString databaseKey(const Agent& agent);
    static QString globalDatabaseKey();
    // The name the agent's rows carry: its file's name without extension, else its name; a user-level
    // agent's starts with "~user/", as the shared database keeps them apart from project agents.
    static QString databaseAgentName(const Agent& agent);

private:
    QList<AgentMemory> loadMemoriesFromDirectory(const QString& folder, MemoryStorage storage,
                                                 MemoryOwnership ownership) const;
    // The agent's memory file of that plain name, in the first of its folders that has one.
    std::optional<AgentMemory> findMemoryFile(const QString& fileName, const Agent& agent) const;
    // The key of the agent's database when there is an index and the database opens.
    std::optional<QString> resolveDatabase(const Agent& agent) const;
    void syncToDatabase(const AgentMemory& memory, const Agent& agent) const;
    std::optional<QVector<float>> generateQueryEmbedding(const QString& text) const;

    const RuntimeClock& m_clock;
};
