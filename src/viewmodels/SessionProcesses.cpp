/*
 * Passes the process manager's state on to the views and turns the signals of single records into
 * signals that name the session. Reads go to the manager on every call, so no copy can go stale.
 * The only state kept here is the set of records already connected, which is brought up to date at
 * construction and on every change of the processes.
 */
#include "SessionProcesses.h"

#include "AgentProcess.h"
#include "AgentProcessManager.h"

SessionProcesses::SessionProcesses(AgentProcessManager& manager, QObject* parent) : QObject(parent), m_manager(manager)
{
    // The records are followed before anyone hears of them, so that a view that looks on the change
    // hears of the new record's changes too.
    connect(&manager, &AgentProcessManager::processesChanged, this, [this] {
        followNewRecords();
        emit processesChanged();
    });
    // These three signals carry no session id, so a listener has to read the values again for the
    // sessions it shows.
    connect(&manager, &AgentProcessManager::terminalViewsChanged, this, &SessionProcesses::terminalsChanged);
    connect(&manager, &AgentProcessManager::lastInteractionChanged, this, &SessionProcesses::lastInteractionChanged);
    connect(&manager, &AgentProcessManager::lastUserPromptChanged, this, &SessionProcesses::lastUserPromptChanged);
    // Records that existed before this object get connected here; otherwise they would stay silent
    // until the next change of the processes.
    followNewRecords();
}

void SessionProcesses::followNewRecords()
{
    const QHash<QUuid, AgentProcess*> records = m_manager.processes();
    for (auto it = records.cbegin(); it != records.cend(); ++it) {
        AgentProcess* record = it.value();
        // Without this check each change of the processes would connect a record once more, and
        // one status change would be announced several times. A record that replaces another under
        // the same session is a different object and is connected anew.
        if (!record || m_followed.contains(record))
            continue;
        m_followed.insert(record);
        // The id is copied into the handlers, as the iterator no longer exists when they run.
        const QUuid sessionId = it.key();
        connect(record, &AgentProcess::statusChanged, this, [this, sessionId] { emit statusChanged(sessionId); });
        connect(record, &AgentProcess::hasUnreadOutputChanged, this,
                [this, sessionId] { emit unreadOutputChanged(sessionId); });
        connect(record, &AgentProcess::backgroundTasksChanged, this,
                [this, sessionId] { emit backgroundTasksChanged(sessionId); });
        connect(record, &AgentProcess::claudeResumeIdChanged, this,
                [this, sessionId] { emit resumeIdChanged(sessionId); });
        // A later record may be allocated at the same address and would be taken for one already
        // followed, so the pointer leaves the set on destruction. It serves only as a key here and
        // is not dereferenced.
        connect(record, &QObject::destroyed, this, [this, record] { m_followed.remove(record); });
    }
}

QHash<QUuid, AgentProcess*> SessionProcesses::processes() const
{
    return m_manager.processes();
}

AgentProcess* SessionProcesses::process(const QUuid& sessionId) const
{
    return m_manager.process(sessionId);
}

AgentProcessStatus SessionProcesses::status(const QUuid& sessionId) const
{
    return m_manager.status(sessionId);
}

bool SessionProcesses::isRunning(const QUuid& sessionId) const
{
    return m_manager.isRunning(sessionId);
}

bool SessionProcesses::hasUnreadOutput(const QUuid& sessionId) const
{
    const AgentProcess* record = m_manager.process(sessionId);
    return record && record->hasUnreadOutput();
}

QStringList SessionProcesses::backgroundTasks(const QUuid& sessionId) const
{
    const AgentProcess* record = m_manager.process(sessionId);
    return record ? record->backgroundTasks() : QStringList();
}

std::optional<QString> SessionProcesses::resumeId(const QUuid& sessionId) const
{
    const AgentProcess* record = m_manager.process(sessionId);
    return record ? record->claudeResumeId() : std::nullopt;
}

QHash<QUuid, QDateTime> SessionProcesses::lastInteractions() const
{
    return m_manager.lastInteractions();
}

std::optional<QDateTime> SessionProcesses::lastInteraction(const QUuid& sessionId) const
{
    return m_manager.lastInteraction(sessionId);
}

std::optional<QString> SessionProcesses::lastUserPrompt(const QUuid& sessionId) const
{
    return m_manager.lastUserPrompt(sessionId);
}

SessionTerminal* SessionProcesses::terminal(const QUuid& sessionId) const
{
    return m_manager.terminalView(sessionId);
}
