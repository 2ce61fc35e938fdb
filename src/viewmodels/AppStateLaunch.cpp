/*
 * Starts agent, standalone, manual and shell sessions and turns each started process into a tab.
 * The launches wait for the launch path, and agents also for their memory context, while a counter
 * tells how many are pending. The process manager then gives a session id or an error. An error
 * ends in the window's message or in the caller's callback, without a tab; an id goes into an
 * AgentSession that is appended to the list first and selected in a pane afterwards.
 */
#include "AppState.h"
#include "PanesState.h"
#include "SessionTabsState.h"

#include "AgentProcessManager.h"
#include "FileWatcherService.h"
#include "MemoryState.h"
#include "SessionHistoryService.h"
#include "SessionLauncher.h"
#include "WindowState.h"
#include "WorkspaceScope.h"

#include <QDir>

namespace {

// Turning empty text into nullopt matters to sessionDirectory(), which falls back to the project's
// folder for nullopt but not for an empty string.
std::optional<QString> nonEmpty(const QString& text)
{
    return text.isEmpty() ? std::nullopt : std::optional<QString>(text);
}

}  // namespace

void AppState::startAgent(const Agent& agent, const std::optional<CLIProviderType>& provider)
{
    // An agent with a raw command runs as a manual session: the provider argument and the agent's
    // memory play no part in it.
    if (agent.rawCommand && !agent.rawCommand->isEmpty()) {
        launcher().startManualSession(agent.name, *agent.rawCommand, nonEmpty(agent.effectiveDirectory()));
        // Selects the agent right away, although the session itself may still be waiting for the
        // launch path and is selected later.
        m_panes->updatePane(m_panes->activePaneId(), [&agent](PaneState& pane) { pane.selectedAgentId = agent.id; });
        return;
    }
    // The caller's provider wins, and nullopt means the agent's default. The nullopt after it
    // marks the launch as not scheduled.
    launcher().launchAgentSession(agent, provider.value_or(agent.defaultProvider), std::nullopt,
                       [this, agentId = agent.id](const LaunchResult& result) {
                           if (const auto* error = std::get_if<ProcessManagerError>(&result)) {
                               window().setErrorMessage(error->errorDescription());
                               return;
                           }
                           const QUuid sessionId = std::get<QUuid>(result);
                           // This is the pane active when the launch completes, not when it was
                           // asked for. The tab is placed by the same rule in
                           // appendStartedSession(), so the tab and its selection end up in one
                           // pane.
                           m_panes->updatePane(m_panes->activePaneId(), [&](PaneState& pane) {
                               pane.selectedSessionId = sessionId;
                               pane.selectedAgentId = agentId;
                               pane.centerPane = CenterPane::Terminal;
                           });
                       });
}

// The outcome is reported through `launched`, with an error or a session id. This method does not
// select the new tab; that is left to the callback. The agent is captured by value, so edits made
// during the wait do not reach this launch.
void AppState::launchAgentSession(const Agent& agent, CLIProviderType provider, const std::optional<QUuid>& scheduleId,
                                  Launched launched)
{
    withLaunchMemory(agent, std::nullopt,
                     [this, agent, provider, scheduleId, launched = std::move(launched)](
                         const std::optional<QString>& memoryContext, const std::optional<QString>& memoryDbPath) {
                         // The watch is set up before the process starts, so that what the tool
                         // writes early on falls under it.
                         if (agent.memoryEnabled) {
                             // Asked for even when the folder could not be made: the tool may make it later.
                             if (const QString folder = agent.memoryDirectory(agent.memoryStorage); !folder.isEmpty())
                                 m_fileWatcher->watch(folder);
                         }
                         const auto result = m_processManager->start(agent, memoryContext, memoryDbPath, provider);
                         if (const auto* error = std::get_if<ProcessManagerError>(&result)) {
                             launched(*error);
                             return;
                         }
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
                         // A scheduled launch goes to the primary pane whichever pane is active.
                         // For other launches nullopt lets appendStartedSession() take the active
                         // one.
                         appendStartedSession(session,
                                              scheduleId ? std::optional<PaneID>(PaneID::Primary) : std::nullopt);
                         // Called after the session is appended, so the callback can select a tab
                         // that is already in the list.
                         launched(session.id);
                     });
}

void AppState::withLaunchMemory(const std::optional<Agent>& agent, const std::optional<QString>& projectFolder,
                                std::function<void(const std::optional<QString>& context,
                                                   const std::optional<QString>& databasePath)> carryOut)
{
    // Raised before the wait begins and lowered once in the inner callback. With two launches
    // waiting the counter is 2, and the first to finish leaves it at 1 when launchFinished is
    // emitted.
    ++m_pendingLaunches;
    // The login shell's PATH is waited for after the memory block, still off the GUI thread.
    m_memory->prepareLaunch(agent, projectFolder,
                            [this, carryOut = std::move(carryOut)](const MemoryState::LaunchMemory& memory) {
                                // The inner callback gets its own copies of carryOut and the
                                // memory, because it may run after the outer one has returned.
                                m_processManager->whenLaunchPathKnown([this, carryOut, memory] {
                                    // Lowered before carryOut runs, so the launch no longer counts
                                    // itself as pending. The signal comes last, when the tab or
                                    // the error message is already in place.
                                    --m_pendingLaunches;
                                    carryOut(memory.context, memory.databasePath);
                                    emit launchFinished();
                                });
                            });
}

// Keeps the same count and order as withLaunchMemory(), for launches that need no memory context.
// The two share one counter, so a raise without its matching decrement would make a launch look
// pending for good.
void AppState::withLaunchPath(std::function<void()> carryOut)
{
    ++m_pendingLaunches;
    m_processManager->whenLaunchPathKnown([this, carryOut = std::move(carryOut)] {
        --m_pendingLaunches;
        carryOut();
        emit launchFinished();
    });
}

void AppState::startStandaloneSession(const StandaloneSessionPlan& plan)
{
    // The plan is copied for the wait. Its working directory is used as given, without the
    // fallback to the project's folder that manual and shell sessions have.
    withLaunchPath([this, plan] {
        openLaunchedSession(m_processManager->startStandalone(plan.model, plan.permissionMode, plan.workingDirectory,
                                                              plan.systemPrompt, plan.customFlags, plan.provider),
                            plan.name, plan.workingDirectory, plan.provider);
    });
}

void AppState::startManualSession(const QString& name, const QString& rawCommand,
                                  const std::optional<QString>& workingDirectory)
{
    // Settled before the wait, so that switching projects in the meantime does not move the
    // session to another folder.
    const std::optional<QString> folder = sessionDirectory(workingDirectory);
    withLaunchPath([this, name, rawCommand, folder] {
        openLaunchedSession(m_processManager->startManual(rawCommand, folder), name, folder, CLIProviderType::Claude);
    });
}

void AppState::startShellSession(ShellType shell, const std::optional<QString>& workingDirectory,
                                 const std::optional<QString>& command, const std::optional<QString>& customName)
{
    // As for a manual session, the folder is fixed at the time of the request.
    const std::optional<QString> folder = sessionDirectory(workingDirectory);
    withLaunchPath([this, shell, folder, command, customName] { openShellSession(shell, folder, command, customName); });
}

void AppState::openShellSession(ShellType shell, const std::optional<QString>& folder,
                                const std::optional<QString>& command, const std::optional<QString>& customName)
{
    const auto result = m_processManager->startShellTerminal(shell, folder, command);
    // Only a shell that cannot be started at all ends here; there is no tab to show then.
    if (const auto* error = std::get_if<ProcessManagerError>(&result)) {
        window().setErrorMessage(error->errorDescription());
        return;
    }
    AgentSession session;
    session.id = std::get<QUuid>(result);
    // A shell belongs to no agent, so the session's own id fills the field. openLaunchedSession()
    // does the same.
    session.agentId = session.id;
    // A shell type other than Zsh is labelled bash.
    session.agentName = shell == ShellType::Zsh ? QStringLiteral("zsh") : QStringLiteral("bash");
    session.customName = customName;
    session.startedAt = m_clock.now();
    session.workingDirectory = folder.value_or(QString());
    session.shellType = shell;
    launcher().openStartedSession(session);
}

// The session is taken by value because appending writes the pane id into it. It has to be listed
// before a pane selects its id.
void AppState::openStartedSession(AgentSession session)
{
    appendStartedSession(session);
    showSessionInActivePane(session.id);
}

// Takes the start's result as it came, so that standalone and manual launches share one way of
// handling an error. After an error no tab is added.
void AppState::openLaunchedSession(const std::variant<QUuid, ProcessManagerError>& launch, const QString& name,
                                   const std::optional<QString>& folder, CLIProviderType provider)
{
    if (const auto* error = std::get_if<ProcessManagerError>(&launch)) {
        window().setErrorMessage(error->errorDescription());
        return;
    }
    AgentSession session;
    session.id = std::get<QUuid>(launch);
    session.agentId = session.id;
    session.agentName = name;
    session.startedAt = m_clock.now();
    session.workingDirectory = folder.value_or(QString());
    session.cliProviderType = provider;
    launcher().openStartedSession(session);
}

// The caller's folder comes first, then the selected project's folder if it is not empty, and
// otherwise nullopt. With `/a` given and a project in `/b`, the result is `/a`.
std::optional<QString> AppState::sessionDirectory(const std::optional<QString>& workingDirectory) const
{
    if (workingDirectory)
        return workingDirectory;
    if (const std::optional<Project>& project = scope().projectSelection().project())
        return nonEmpty(project->folderPath());
    return std::nullopt;
}

// Writes the chosen pane into the caller's session before copying it into the list, so both carry
// the same pane id.
void AppState::appendStartedSession(AgentSession& session, std::optional<PaneID> pane)
{
    session.paneId = pane.value_or(m_panes->activePaneId());
    QList<AgentSession> sessions = m_sessionTabs->activeSessions();
    sessions.append(session);
    m_sessionTabs->setActiveSessions(sessions);
    // A chat keeps no transcript of its own to resume from the history.
    if (!session.shellType && session.displayMode != SessionDisplayMode::Chat)
        m_sessionHistoryService->recordSessionStart(session);
}

void AppState::showSessionInActivePane(const QUuid& sessionId)
{
    // The session is selected first and the centre is switched second, so the terminal comes to
    // the front with the new session already chosen.
    m_panes->updatePane(m_panes->activePaneId(), [&sessionId](PaneState& pane) { pane.selectedSessionId = sessionId; });
    m_panes->updatePane(m_panes->activePaneId(), [](PaneState& pane) { pane.centerPane = CenterPane::Terminal; });
}
