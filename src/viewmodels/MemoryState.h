#pragma once

#include "Agent.h"
#include "AgentMemory.h"
#include "BackgroundWorker.h"
#include "Result.h"

#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QUuid>

#include <functional>
#include <memory>
#include <optional>

class AgentMemoryService;
class MemoryDatabaseManager;

// The agents' memory as the window shows it: the memory card's list and the sessions whose memories
// are being extracted, with the memory operations behind them. Whatever reads memory files or opens
// a memory database runs on a worker and hands its result back here, on the GUI thread: a locked
// database or a folder of thousands of memories never holds the window.
class MemoryState : public QObject {
    Q_OBJECT

public:
    // What a new, resumed or forked session is given of its agent's memory.
    struct LaunchMemory {
        // The memory block; none when the agent's memory is off or there is no agent.
        std::optional<QString> context;
        // The session's memory database; none when there is none or it cannot be opened.
        std::optional<QString> databasePath;
    };
    // Whether the change was written, and why not.
    using SaveDone = std::function<void(const Result<void>&)>;

    MemoryState(std::shared_ptr<AgentMemoryService> service, std::shared_ptr<MemoryDatabaseManager> databases,
                QObject* parent = nullptr);
    ~MemoryState() override;

    // The memories of the card's agent in the card's order (pinned first, then newest), as last loaded.
    const QList<AgentMemory>& cardMemories() const { return m_cardMemories; }
    // The agent the list belongs to: its definition file, or its name without one; none for no agent.
    const std::optional<QString>& cardAgentKey() const { return m_cardAgentKey; }
    // Reads the agent's memories again; the list changes when they have been read. None empties it.
    void loadCard(const std::optional<Agent>& agent);
    // Flips the memory's pin and rewrites its file; a failed write leaves the old pin.
    void toggleMemoryPin(const AgentMemory& memory, const Agent& agent);
    void deleteMemory(const AgentMemory& memory, const Agent& agent);
    // Writes an edited memory over its own file and refreshes the index; `done` hears why the memory
    // was not written. A memory written whose index could not be refreshed is saved: that failure
    // goes to failed().
    void saveEditedMemory(const AgentMemory& memory, const Agent& agent, SaveDone done);

    // The sessions whose memories are being extracted.
    const QSet<QUuid>& extractingSessions() const { return m_extractingSessions; }
    void setExtracting(const QUuid& sessionId, bool extracting);

    // Finds the agent with `findAgent` and builds what its session is given of its memory (the block
    // only when its memory is on), with `projectFolder` standing in for the project when there is no
    // agent; hands both to `ready` later on the GUI thread, in the order asked. `findAgent` runs on the
    // worker (it may read the agent's file, so it must be safe there). The memory folder is made when
    // missing.
    using AgentFinder = std::function<std::optional<Agent>()>;
    using FoundAgentReady = std::function<void(const std::optional<Agent>& agent, const LaunchMemory&)>;
    void prepareLaunch(AgentFinder findAgent, const std::optional<QString>& projectFolder, FoundAgentReady ready);

    // Whether work has been given that has not handed its result back yet.
    bool isBusy() const;
    // Waits until the work given so far has run; its results are then queued on the event loop.
    void waitForWork();

    // Brings the memory databases up to date with the agents' memory files, on a worker that nothing
    // waits for, quitting included; it sees the agents as they are now.
    void syncDatabases(const QList<Agent>& agents);

    // The card's key of an agent.
    static QString agentKey(const Agent& agent);

    // Makes the memory-extraction log ready for the user to open, on a worker: created empty when
    // there is none yet (an existing log is never touched). `ready` hears its path later on the GUI
    // thread, unless `receiver` is gone by then; a log that cannot be created is noted and its path
    // still given.
    void extractionLogToOpen(QObject* receiver, std::function<void(const QString& path)> ready) const;

signals:
    void cardMemoriesChanged();
    void extractingSessionsChanged();
    // A change that went wrong, for the user; the text says what to do.
    void failed(const QString& message);
    // Every piece of work given so far has handed its result back.
    void idle();

private:
    // Runs a change to the agent's memory files on the card's worker, then reloads the card.
    void change(const Agent& agent, std::function<Result<void>()> write, SaveDone done);
    void emitIdleWhenDone();

    std::shared_ptr<AgentMemoryService> m_service;
    std::shared_ptr<MemoryDatabaseManager> m_databases;
    // The card's reads and writes, in order.
    BackgroundWorker m_cardWorker {1};
    // The launches' memory blocks, in the order the launches were asked for.
    BackgroundWorker m_launchWorker {1};
    BackgroundWorker m_syncWorker {1, nullptr, BackgroundWorker::Leftover::LeaveIt};
    // Making the extraction log before it is opened; the memory's state stays as it is, so a const
    // object still does it.
    mutable BackgroundWorker m_logWorker {1};
    QList<AgentMemory> m_cardMemories;
    std::optional<QString> m_cardAgentKey;
    // The agent of the newest load asked for.
    std::optional<QString> m_cardRequestedKey;
    // Only the newest card load's result is shown.
    NewestRequest m_cardLoads;
    QSet<QUuid> m_extractingSessions;
};
