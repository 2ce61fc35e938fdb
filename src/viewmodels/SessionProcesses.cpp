#include "SessionProcesses.h"

#include "AgentProcessManager.h"

SessionProcesses::SessionProcesses(AgentProcessManager& manager, QObject* parent) : QObject(parent), m_manager(manager)
{
    connect(&manager, &AgentProcessManager::processesChanged, this, &SessionProcesses::processesChanged);
    connect(&manager, &AgentProcessManager::terminalViewsChanged, this, &SessionProcesses::terminalsChanged);
    connect(&manager, &AgentProcessManager::lastInteractionChanged, this, &SessionProcesses::lastInteractionChanged);
    connect(&manager, &AgentProcessManager::lastUserPromptChanged, this, &SessionProcesses::lastUserPromptChanged);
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
