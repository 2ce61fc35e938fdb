#include "AppState.h"

#include "AgentMemoryService.h"
#include "AgentProcessManager.h"
#include "FileWatcherService.h"
#include "MemoryDatabaseManager.h"
#include "SessionHistoryService.h"

#include <QDir>

namespace {

std::optional<QString> nonEmpty(const QString& text)
{
    return text.isEmpty() ? std::nullopt : std::optional<QString>(text);
}

}  // namespace

void AppState::startAgent(const Agent& agent, const std::optional<CLIProviderType>& provider)
{
    if (agent.rawCommand && !agent.rawCommand->isEmpty()) {
        startManualSession(agent.name, *agent.rawCommand, nonEmpty(agent.effectiveDirectory()));
        updatePane(m_activePaneId, [&agent](PaneState& pane) { pane.selectedAgentId = agent.id; });
        return;
    }
    const auto result = launchAgentSession(agent, provider.value_or(agent.defaultProvider));
    if (const auto* error = std::get_if<ProcessManagerError>(&result)) {
        setErrorMessage(error->errorDescription());
        return;
    }
    const QUuid sessionId = std::get<QUuid>(result);
    updatePane(m_activePaneId, [&sessionId](PaneState& pane) { pane.selectedSessionId = sessionId; });
    updatePane(m_activePaneId, [&agent](PaneState& pane) { pane.selectedAgentId = agent.id; });
    updatePane(m_activePaneId, [](PaneState& pane) { pane.centerPane = CenterPane::Terminal; });
}

std::variant<QUuid, ProcessManagerError> AppState::launchAgentSession(const Agent& agent, CLIProviderType provider,
                                                                        const std::optional<QUuid>& scheduleId)
{
    std::optional<QString> memoryContext;
    if (agent.memoryEnabled) {
        memoryContext = m_memoryService->buildMemoryContext(agent, std::nullopt);
        const QString memoryFolder = agent.memoryDirectory(agent.memoryStorage);
        if (!memoryFolder.isEmpty()) {
            // The watch is asked for even when the folder cannot be made: the tool may make it later.
            QDir().mkpath(memoryFolder);
            m_fileWatcher->watch(memoryFolder);
        }
    }
    const std::optional<QString> memoryDbPath = m_memoryDatabaseManager->databasePath(agent);

    const auto result = m_processManager->start(agent, memoryContext, memoryDbPath, provider);
    if (const auto* error = std::get_if<ProcessManagerError>(&result))
        return *error;

    AgentSession session;
    session.id = std::get<QUuid>(result);
    session.agentId = agent.id;
    session.agentName = agent.name;
    if (!agent.filePath.isEmpty())
        session.agentFilePath = agent.filePath;
    session.startedAt = m_clock.now();
    session.workingDirectory = agent.effectiveDirectory();
    session.cliProviderType = provider;
    session.isScheduledSession = scheduleId.has_value();
    session.scheduleId = scheduleId;
    appendStartedSession(session, scheduleId ? std::optional<PaneID>(PaneID::Primary) : std::nullopt);
    return session.id;
}

void AppState::startStandaloneSession(const StandaloneSessionPlan& plan)
{
    openLaunchedSession(m_processManager->startStandalone(plan.model, plan.permissionMode, plan.workingDirectory,
                                                          plan.systemPrompt, plan.customFlags, plan.provider),
                        plan.name, plan.workingDirectory, plan.provider);
}

void AppState::startManualSession(const QString& name, const QString& rawCommand,
                                  const std::optional<QString>& workingDirectory)
{
    const std::optional<QString> folder = sessionDirectory(workingDirectory);
    openLaunchedSession(m_processManager->startManual(rawCommand, folder), name, folder, CLIProviderType::Claude);
}

void AppState::startShellSession(ShellType shell, const std::optional<QString>& workingDirectory,
                                 const std::optional<QString>& command, const std::optional<QString>& customName)
{
    const std::optional<QString> folder = sessionDirectory(workingDirectory);
    const auto result = m_processManager->startShellTerminal(shell, folder, command);
    // Only a shell that cannot be started at all ends here; there is no tab to show then.
    if (const auto* error = std::get_if<ProcessManagerError>(&result)) {
        setErrorMessage(error->errorDescription());
        return;
    }
    AgentSession session;
    session.id = std::get<QUuid>(result);
    session.agentId = session.id;
    session.agentName = shell == ShellType::Zsh ? QStringLiteral("zsh") : QStringLiteral("bash");
    session.customName = customName;
    session.startedAt = m_clock.now();
    session.workingDirectory = folder.value_or(QString());
    session.shellType = shell;
    openStartedSession(session);
}

void AppState::openStartedSession(AgentSession session)
{
    appendStartedSession(session);
    showSessionInActivePane(session.id);
}

void AppState::openLaunchedSession(const std::variant<QUuid, ProcessManagerError>& launch, const QString& name,
                                   const std::optional<QString>& folder, CLIProviderType provider)
{
    if (const auto* error = std::get_if<ProcessManagerError>(&launch)) {
        setErrorMessage(error->errorDescription());
        return;
    }
    AgentSession session;
    session.id = std::get<QUuid>(launch);
    session.agentId = session.id;
    session.agentName = name;
    session.startedAt = m_clock.now();
    session.workingDirectory = folder.value_or(QString());
    session.cliProviderType = provider;
    openStartedSession(session);
}

QList<AgentSession> AppState::activeShellSessions() const
{
    QList<AgentSession> shells;
    for (const AgentSession& session : m_activeSessions) {
        if (session.shellType)
            shells.append(session);
    }
    return shells;
}

std::optional<QString> AppState::sessionDirectory(const std::optional<QString>& workingDirectory) const
{
    if (workingDirectory)
        return workingDirectory;
    if (const std::optional<Project>& project = m_projectSelection.project())
        return nonEmpty(project->folderPath());
    return std::nullopt;
}

void AppState::appendStartedSession(AgentSession& session, std::optional<PaneID> pane)
{
    session.paneId = pane.value_or(m_activePaneId);
    QList<AgentSession> sessions = m_activeSessions;
    sessions.append(session);
    setActiveSessions(sessions);
    // A chat keeps no transcript of its own to resume from the history.
    if (!session.shellType && session.displayMode != SessionDisplayMode::Chat)
        m_sessionHistoryService->recordSessionStart(session);
}

void AppState::showSessionInActivePane(const QUuid& sessionId)
{
    updatePane(m_activePaneId, [&sessionId](PaneState& pane) { pane.selectedSessionId = sessionId; });
    updatePane(m_activePaneId, [](PaneState& pane) { pane.centerPane = CenterPane::Terminal; });
}
