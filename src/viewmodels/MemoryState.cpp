/*
 * Splits the slow memory work in two: the function given to a worker reads or writes files on the
 * worker, and the function it returns updates the members or calls back on the GUI thread. Pin
 * flips, removals and edits go through change(), which queues the write and then, for the card's
 * agent, a reload behind it. Launches, the log and the database sync have workers of their own, so
 * they do not queue behind the card.
 */
#include "MemoryState.h"

#include "AgentMemoryService.h"
#include "Logger.h"
#include "MemoryDatabaseManager.h"
#include "MemoryDisplayOrder.h"
#include "MemoryExtractionLog.h"
#include "MemoryLaunchSync.h"

#include <QDir>
#include <QPointer>

MemoryState::MemoryState(std::shared_ptr<AgentMemoryService> service, std::shared_ptr<MemoryDatabaseManager> databases,
                         QObject* parent)
    : QObject(parent), m_service(std::move(service)), m_databases(std::move(databases))
{
    // The sync worker is not connected, just as isBusy() and waitForWork() leave it out: a long
    // sync neither delays idle() nor holds up a wait.
    connect(&m_cardWorker, &BackgroundWorker::idle, this, &MemoryState::emitIdleWhenDone);
    connect(&m_launchWorker, &BackgroundWorker::idle, this, &MemoryState::emitIdleWhenDone);
    connect(&m_logWorker, &BackgroundWorker::idle, this, &MemoryState::emitIdleWhenDone);
}

MemoryState::~MemoryState() = default;

QString MemoryState::agentKey(const Agent& agent)
{
    return agent.filePath.isEmpty() ? agent.name : agent.filePath;
}

void MemoryState::loadCard(const std::optional<Agent>& agent)
{
    // Done before the early return as well, so that a load still under way for the previous agent
    // does not refill the list after it was emptied for no agent.
    m_cardLoads.dropAll();
    const std::optional<QString> key = agent ? std::optional<QString>(agentKey(*agent)) : std::nullopt;
    // Set as soon as the load is asked for, while m_cardAgentKey changes only together with the
    // list. Between the two, the requested key names the agent the card is moving to, and change()
    // compares against that one.
    m_cardRequestedKey = key;
    if (!agent) {
        m_cardAgentKey = key;
        if (!m_cardMemories.isEmpty()) {
            m_cardMemories.clear();
            emit cardMemoriesChanged();
        }
        return;
    }
    // A list overtaken by a newer load is already out of date.
    m_cardWorker.runNewest(this, m_cardLoads, [this, key, agent = *agent, service = m_service]() -> BackgroundWorker::Finish {
        // Reading and sorting work on copies of the agent and the service pointer; the members are
        // touched only in the returned function.
        QList<AgentMemory> memories = MemoryDisplayOrder::sorted(service->loadMemories(agent));
        return [this, key, memories = std::move(memories)] {
            m_cardAgentKey = key;
            m_cardMemories = memories;
            emit cardMemoriesChanged();
        };
    });
}

// The outcome goes to `done` when there is one; otherwise a failure is emitted as failed() and a
// success is silent. Pin flips and removals pass no `done`.
void MemoryState::change(const Agent& agent, std::function<Result<void>()> write, SaveDone done)
{
    m_cardWorker.run([this, write = std::move(write), done = std::move(done)]() -> BackgroundWorker::Finish {
        Result<void> result = write();
        return [this, result = std::move(result), done] {
            if (done)
                done(result);
            else if (!result.ok())
                emit failed(result.error());
        };
    });
    // The reload is queued without waiting for the outcome, so after a failed write the card shows
    // what the files still hold. An agent other than the card's is written without a reload.
    if (m_cardRequestedKey == agentKey(agent))
        loadCard(agent);
}

void MemoryState::toggleMemoryPin(const AgentMemory& memory, const Agent& agent)
{
    change(agent, [memory, agent, service = m_service]() -> Result<void> {
        // The new pin comes from the memory as passed in, not from its file: two calls with the
        // same unpinned value both write a pinned one.
        AgentMemory flipped = memory;
        flipped.pinned = !memory.pinned;
        if (Result<void> written = service->updateMemory(flipped, agent); !written.ok())
            return written;
        // Reached only once the memory is written. A failure here is reported like a failed write,
        // although the new pin is already stored.
        return service->rebuildIndex(agent);
    }, {});
}

void MemoryState::deleteMemory(const AgentMemory& memory, const Agent& agent)
{
    change(agent, [memory, agent, service = m_service]() -> Result<void> {
        if (Result<void> removed = service->deleteMemory(memory, agent); !removed.ok())
            return removed;
        return service->rebuildIndex(agent);
    }, {});
}

void MemoryState::saveEditedMemory(const AgentMemory& memory, const Agent& agent, SaveDone done)
{
    // The index's failure is kept apart: the memory itself is saved then, and the sheet may close.
    auto indexFailure = std::make_shared<std::optional<QString>>();
    // The write sets indexFailure on the worker and the callback reads it afterwards; the shared
    // pointer lets both functions hold the same value.
    change(agent, [memory, agent, service = m_service, indexFailure]() -> Result<void> {
        if (Result<void> written = service->updateMemory(memory, agent); !written.ok())
            return written;
        if (const Result<void> indexed = service->rebuildIndex(agent); !indexed.ok())
            *indexFailure = QStringLiteral("The memory \"%1\" was saved, but the memory index was not updated: %2")
                                .arg(memory.name, indexed.error());
        // Success even when the index failed, so `done` hears that the memory was saved.
        return {};
    }, [this, done = std::move(done), indexFailure](const Result<void>& result) {
        // change() has a callback here and so emits no failed() of its own: a write error goes to
        // `done`, an index error to failed().
        if (*indexFailure)
            emit failed(**indexFailure);
        if (done)
            done(result);
    });
}

void MemoryState::setExtracting(const QUuid& sessionId, bool extracting)
{
    // Setting the state a session already has emits nothing.
    if (m_extractingSessions.contains(sessionId) == extracting)
        return;
    if (extracting)
        m_extractingSessions.insert(sessionId);
    else
        m_extractingSessions.remove(sessionId);
    emit extractingSessionsChanged();
}

void MemoryState::prepareLaunch(AgentFinder findAgent, const std::optional<QString>& projectFolder,
                                FoundAgentReady ready)
{
    m_launchWorker.run([findAgent = std::move(findAgent), projectFolder, service = m_service, databases = m_databases,
                        ready = std::move(ready)]() -> BackgroundWorker::Finish {
        const std::optional<Agent> agent = findAgent();
        LaunchMemory memory;
        // First, so that a database that will not open (locked by another program, say) is waited for
        // once, not again by the search.
        // A database that does not open has been logged; the session then goes without one.
        if (auto database = databases->databasePath(agent, projectFolder); database.ok())
            memory.databasePath = std::move(database).value();
        // The block is built with the knowledge of whether a database path was obtained, so the
        // path must be settled before this.
        if (agent && agent->memoryEnabled) {
            memory.context = service->buildMemoryContext(*agent, std::nullopt, memory.databasePath.has_value());
            // The tool may make the folder later when it cannot be made now.
            if (const QString folder = agent->memoryDirectory(agent->memoryStorage); !folder.isEmpty())
                QDir().mkpath(folder);
        }
        // `ready` is called in every case; without an agent, or with its memory off, the context
        // is simply absent.
        return [ready, agent, memory] { ready(agent, memory); };
    });
}

void MemoryState::syncDatabases(const QList<Agent>& agents)
{
    const std::shared_ptr<MemoryIndex> index = m_service->memoryIndex;
    if (!index)
        return;
    // The work keeps its own references, so it may outlive the store.
    m_syncWorker.run([agents, index, service = m_service]() -> BackgroundWorker::Finish {
        MemoryLaunchSync::run(agents, *index, *service);
        return {};
    });
}

bool MemoryState::isBusy() const
{
    return m_cardWorker.isBusy() || m_launchWorker.isBusy() || m_logWorker.isBusy();
}

void MemoryState::extractionLogToOpen(QObject* receiver, std::function<void(const QString& path)> ready) const
{
    // The QPointer becomes null when the receiver is destroyed, and it is tested just before
    // `ready` is called, not when the work is queued.
    m_logWorker.run([receiver = QPointer<QObject>(receiver), ready = std::move(ready)]() -> BackgroundWorker::Finish {
        const Result<void> made = MemoryExtractionLog::ensureFileExists();
        const QString path = MemoryExtractionLog::logFilePath();
        return [receiver, ready, made, path] {
            if (!made.ok())
                Logger(QStringLiteral("MemoryState")).warning(QStringLiteral("The extraction log could not be created: ") + made.error());
            if (receiver)
                ready(path);
        };
    });
}

void MemoryState::waitForWork()
{
    m_cardWorker.waitForWork();
    m_launchWorker.waitForWork();
    m_logWorker.waitForWork();
}

void MemoryState::emitIdleWhenDone()
{
    // Each connected worker reports only its own end, so the signal waits until the other two have
    // finished as well.
    if (!isBusy())
        emit idle();
}
