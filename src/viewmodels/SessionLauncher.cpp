/*
 * Starts agents, chats, plain tools, command lines, shells and presets, and gives each started
 * session a tab in the store. A start runs in two halves. The request is checked and its folder
 * settled, then withLaunchPath() or withLaunchMemory() holds the rest back until the login shell's
 * PATH, and for agents the memory block, is ready. The second half asks the process manager to
 * start, and on success passes the session through appendStartedSession(), which picks its pane
 * and records it, before a pane selects it. Chats start no process here and only get a controller
 * and a tab. Refusals end as an error message or are handed to the caller's callback, and append
 * no tab.
 */
#include "SessionLauncher.h"

#include "AppState.h"
#include "ChatSessionManager.h"
#include "CLIProviderAvailability.h"
#include "MemoryState.h"
#include "PanesState.h"
#include "PaneUpdates.h"
#include "PresetState.h"
#include "SessionPreset.h"
#include "SessionTabsState.h"
#include "ShellPreset.h"
#include "StoreServices.h"
#include "WindowState.h"
#include "WorkspaceScope.h"

#include "AgentProcessManager.h"
#include "FileWatcherService.h"
#include "RuntimeTimer.h"
#include "SessionHistoryService.h"
#include "Catalogues.h"
#include "SessionActions.h"

#include <QFileInfo>

#include <algorithm>

namespace {

// The gap between closing an agent's tabs and starting it again, so that the stopped children are gone.
constexpr std::chrono::milliseconds kRestartDelay {300};

// Turns "" into no value, so that a folder left blank falls through to the next choice in
// sessionDirectory() instead of counting as a folder that was given.
std::optional<QString> nonEmpty(const QString& text)
{
    return text.isEmpty() ? std::nullopt : std::optional<QString>(text);
}

// Fails when the preset names a folder that is not there any more; starting anywhere else would run
// the session where the user did not ask for it.
Result<void> checkPresetFolder(const QString& presetName, const QString& directory)
{
    // No folder is a valid preset: the start then falls back to the scoped project's folder. A
    // path that exists but is a plain file fails like a missing one.
    if (directory.isEmpty() || QFileInfo(directory).isDir())
        return {};
    // Both values go into one arg() call, which fills the markers in a single pass; with two
    // chained calls a folder whose name contains "%2" would have the preset name put into it.
    return Failure(QStringLiteral("The folder \"%1\" of the preset \"%2\" does not exist. Edit the preset to "
                                  "choose another folder, or create the folder again.")
                       .arg(directory, presetName));
}

}  // namespace

SessionLauncher::SessionLauncher(AppState& store, QObject* parent)
    : QObject(parent)
    , m_store(store)
{
}

// Defined here and not in the header, because the unique_ptr members need the complete
// RuntimeTimer and CLIProviderAvailability types to destroy them, and the header only declares
// these.
SessionLauncher::~SessionLauncher() = default;

bool SessionLauncher::isLaunchPending() const
{
    // A count and not a flag, since several launches can wait at once: with two waiting, the first
    // to finish leaves 1 and the launcher is still pending.
    return m_pendingLaunches > 0;
}

void SessionLauncher::startAgent(const Agent& agent, const std::optional<CLIProviderType>& provider)
{
    // The agent's own command line wins over `provider`, which is ignored on this path. An empty
    // command line counts as none.
    if (agent.rawCommand && !agent.rawCommand->isEmpty()) {
        startManualSession(agent.name, *agent.rawCommand, nonEmpty(agent.effectiveDirectory()));
        // Set at once, while the manual session may still be waiting for the PATH; its tab is
        // selected later by showLaunchedSession(). The tab itself carries its own id as agentId,
        // so it is not linked to the agent.
        PaneUpdates::apply(m_store.panes(), m_store.panes().activePaneId(),
                                   [&agent](PaneState& pane) { pane.selectedAgentId = agent.id; });
        return;
    }
    // The callback keeps a copy of the id only, because it may run long after this call has
    // returned and the caller's agent may be gone by then.
    launchAgentSession(agent, provider.value_or(agent.defaultProvider), std::nullopt,
                       [this, agentId = agent.id](const LaunchResult& result) {
                           if (!result.ok()) {
                               m_store.window().setErrorMessage(result.error());
                               return;
                           }
                           const QUuid sessionId = result.value();
                           // The active pane is looked up when the launch completes, not when it
                           // was asked for, so the tab is shown where the user is by then. Without
                           // a schedule, appendStartedSession() has just put the tab in the active
                           // pane too.
                           PaneUpdates::apply(m_store.panes(), m_store.panes().activePaneId(), [&](PaneState& pane) {
                               pane.selectedSessionId = sessionId;
                               pane.selectedAgentId = agentId;
                               pane.centerPane = CenterPane::Terminal;
                           });
                       });
}

// Leaves the selection and the error message to `launched`, so that a schedule can use the same
// path as a click without moving the user's view. The agent is copied into the callback, since the
// memory and the PATH may arrive after the caller's object has gone.
void SessionLauncher::launchAgentSession(const Agent& agent, CLIProviderType provider,
                                         const std::optional<QUuid>& scheduleId, Launched launched)
{
    withLaunchMemory(agent, std::nullopt,
                     [this, agent, provider, scheduleId, launched = std::move(launched)](
                         const std::optional<QString>& memoryContext, const std::optional<QString>& memoryDbPath) {
                         if (agent.memoryEnabled) {
                             // Asked for even when the folder could not be made: the tool may make it later.
                             if (const QString folder = agent.memoryDirectory(agent.memoryStorage); !folder.isEmpty())
                                 m_store.services().fileWatcher().watch(folder);
                         }
                         const auto result = processManager().start(agent, memoryContext, memoryDbPath, provider);
                         if (!result.ok()) {
                             // The error goes on unchanged and nothing has been appended, so a
                             // refused start leaves neither a tab nor a history record.
                             launched(result);
                             return;
                         }
                         AgentSession session;
                         // The tab takes the process manager's id, so the same id finds both the
                         // process and the tab.
                         session.id = result.value();
                         session.agentId = agent.id;
                         session.agentName = agent.name;
                         if (!agent.filePath.isEmpty())
                             session.agentFilePath = agent.filePath;
                         session.startedAt = m_store.clock().now();
                         session.workingDirectory = agent.effectiveDirectory();
                         session.cliProviderType = provider;
                         session.isScheduledSession = scheduleId.has_value();
                         session.scheduleId = scheduleId;
                         // A scheduled session goes to the primary pane whichever pane is active;
                         // passing no pane means the active one.
                         appendStartedSession(session,
                                              scheduleId ? std::optional<PaneID>(PaneID::Primary) : std::nullopt);
                         // Called after the tab is in the list, so that the callback can select it
                         // by its id.
                         launched(session.id);
                     });
}

void SessionLauncher::withLaunchMemory(const std::optional<Agent>& agent, const std::optional<QString>& projectFolder,
                                       std::function<void(const std::optional<QString>& context,
                                                          const std::optional<QString>& databasePath)> carryOut)
{
    // Wraps an agent that is already known in a finder that just returns it, so that both
    // overloads share one implementation and one pending count. The agent handed back is dropped,
    // as the caller has it.
    withLaunchMemory([agent] { return agent; }, projectFolder,
                     [carryOut = std::move(carryOut)](const std::optional<Agent>&, const std::optional<QString>& context,
                                                      const std::optional<QString>& databasePath) {
                         carryOut(context, databasePath);
                     });
}

void SessionLauncher::withLaunchMemory(std::function<std::optional<Agent>()> findAgent,
                                       const std::optional<QString>& projectFolder,
                                       std::function<void(const std::optional<Agent>& agent,
                                                          const std::optional<QString>& context,
                                                          const std::optional<QString>& databasePath)> carryOut)
{
    // Raised before the first step is asked for, because the continuation lowers it again and may
    // run at once when nothing has to be waited for.
    ++m_pendingLaunches;
    // The finder may run on a worker thread, so it must work from what it captured and not from
    // state that belongs to the GUI thread.
    m_store.memory().prepareLaunch(std::move(findAgent), projectFolder,
                                   [this, carryOut = std::move(carryOut)](const std::optional<Agent>& agent,
                                                                          const MemoryState::LaunchMemory& memory) {
                                       // The second wait is nested in the first: the memory is
                                       // ready here, but the tool can only be looked up and
                                       // started once the login shell's PATH is known. When it
                                       // already is, this runs straight on.
                                       processManager().whenLaunchPathKnown([this, carryOut, agent, memory] {
                                           // Lowered before `carryOut`, so that code it triggers
                                           // no longer sees this launch as pending.
                                           // launchFinished() comes last, when a new tab is
                                           // already in place. It also follows a refused start and
                                           // tells only that one launch is done; others may still
                                           // wait, so listeners have to ask isLaunchPending().
                                           --m_pendingLaunches;
                                           carryOut(agent, memory.context, memory.databasePath);
                                           emit launchFinished();
                                       });
                                   });
}

// The same counting as withLaunchMemory(), for starts that have no memory block. `carryOut` may
// run before this call returns, so callers must not rely on doing anything in between.
void SessionLauncher::withLaunchPath(std::function<void()> carryOut)
{
    ++m_pendingLaunches;
    processManager().whenLaunchPathKnown([this, carryOut = std::move(carryOut)] {
        --m_pendingLaunches;
        carryOut();
        emit launchFinished();
    });
}

void SessionLauncher::startStandaloneSession(const StandaloneSessionPlan& plan)
{
    // The plan is copied for the wait. Starting and appending come first, then the result decides
    // between selecting the tab and setting the error message.
    withLaunchPath([this, plan] { showLaunchedSession(appendStandaloneSession(plan)); });
}

SessionLauncher::LaunchResult SessionLauncher::appendStandaloneSession(const StandaloneSessionPlan& plan)
{
    // The folder is used exactly as the plan has it, without the fallback to the project; whoever
    // builds the plan has to settle it first, as startSessionPreset() and duplicateSession() do.
    return appendLaunchedSession(processManager().startStandalone(plan.model, plan.permissionMode,
                                                                  plan.workingDirectory, plan.systemPrompt,
                                                                  plan.customFlags, plan.provider),
                                 plan.name, plan.workingDirectory, plan.provider);
}

void SessionLauncher::startManualSession(const QString& name, const QString& rawCommand,
                                         const std::optional<QString>& workingDirectory)
{
    // Settled before the wait, so that switching to another project while the PATH is still being
    // read does not move the session to that project's folder.
    const std::optional<QString> folder = sessionDirectory(workingDirectory);
    withLaunchPath([this, name, rawCommand, folder] {
        // The tab is marked with Claude as its tool whatever the command line runs.
        // duplicateSession() falls back on that mark when no other tool is asked for.
        showLaunchedSession(
            appendLaunchedSession(processManager().startManual(rawCommand, folder), name, folder, CLIProviderType::Claude));
    });
}

void SessionLauncher::startShellSession(ShellType shell, const std::optional<QString>& workingDirectory,
                                        const std::optional<QString>& command, const std::optional<QString>& customName)
{
    // Settled now for the same reason as in startManualSession(): the project may change during
    // the wait.
    const std::optional<QString> folder = sessionDirectory(workingDirectory);
    withLaunchPath(
        [this, shell, folder, command, customName] { openShellSession(shell, folder, command, customName); });
}

void SessionLauncher::openShellSession(ShellType shell, const std::optional<QString>& folder,
                                       const std::optional<QString>& command, const std::optional<QString>& customName)
{
    const auto result = processManager().startShellTerminal(shell, folder, command);
    // Only a shell that cannot be started at all ends here; there is no tab to show then.
    if (!result.ok()) {
        m_store.window().setErrorMessage(result.error());
        return;
    }
    AgentSession session;
    session.id = result.value();
    // An agentId equal to the session's own id marks a tab without an agent. duplicateSession()
    // and providerSwitchableAgent() test for exactly this, so a new kind of unlinked session has
    // to keep to it.
    session.agentId = session.id;
    // The shell's name stays the base name and the preset's name goes into customName, so clearing
    // the custom name later brings "zsh" or "bash" back.
    session.agentName = shell == ShellType::Zsh ? QStringLiteral("zsh") : QStringLiteral("bash");
    session.customName = customName;
    session.startedAt = m_store.clock().now();
    session.workingDirectory = folder.value_or(QString());
    session.shellType = shell;
    openStartedSession(session);
}

// Taken by value because appendStartedSession() writes the chosen pane into it.
void SessionLauncher::openStartedSession(AgentSession session)
{
    appendStartedSession(session);
    showSessionInActivePane(session.id);
}

SessionLauncher::LaunchResult SessionLauncher::appendLaunchedSession(const LaunchResult& launch, const QString& name,
                                                                   const std::optional<QString>& folder,
                                                                   CLIProviderType provider)
{
    // A refused start passes through untouched, which lets the caller give the same result to
    // showLaunchedSession() for the message.
    if (!launch.ok())
        return launch;
    AgentSession session;
    session.id = launch.value();
    session.agentId = session.id;
    session.agentName = name;
    session.startedAt = m_store.clock().now();
    session.workingDirectory = folder.value_or(QString());
    session.cliProviderType = provider;
    appendStartedSession(session);
    return launch;
}

void SessionLauncher::showLaunchedSession(const LaunchResult& appended)
{
    if (!appended.ok())
        m_store.window().setErrorMessage(appended.error());
    else
        showSessionInActivePane(appended.value());
}

// For example, a given "/a" wins over a project in "/p"; with nothing given the result is "/p",
// and without a project, or with one whose folder is empty, it is none.
std::optional<QString> SessionLauncher::sessionDirectory(const std::optional<QString>& workingDirectory) const
{
    // A given value is taken even when it is an empty string, so callers have to turn an empty
    // folder into no value first or the project's folder is not tried.
    if (workingDirectory)
        return workingDirectory;
    if (const std::optional<Project>& project = m_store.scope().projectSelection().project())
        return nonEmpty(project->folderPath());
    return std::nullopt;
}

void SessionLauncher::appendStartedSession(AgentSession& session, std::optional<PaneID> pane)
{
    // Written into the caller's session before the copy below is made, so the list entry, the
    // history record and the caller agree on the pane.
    session.paneId = pane.value_or(m_store.panes().activePaneId());
    // The list is copied, extended and set as a whole through the setter, not changed in place.
    QList<AgentSession> sessions = m_store.sessionTabs().activeSessions();
    sessions.append(session);
    m_store.sessionTabs().setActiveSessions(sessions);
    // A chat keeps no transcript of its own to resume from the history.
    if (!session.shellType && session.displayMode != SessionDisplayMode::Chat)
        m_store.sessionHistoryService().recordSessionStart(session);
}

// Leaves the pane's selected agent as it is; startAgent() and startAgentChat() set that
// themselves.
void SessionLauncher::showSessionInActivePane(const QUuid& sessionId)
{
    PanesState& panes = m_store.panes();
    PaneUpdates::apply(panes, panes.activePaneId(), [&sessionId](PaneState& pane) { pane.selectedSessionId = sessionId; });
    PaneUpdates::apply(panes, panes.activePaneId(), [](PaneState& pane) { pane.centerPane = CenterPane::Terminal; });
}

void SessionLauncher::startAgentChat(const Agent& agent)
{
    // The memory block is read off the GUI thread, as for a terminal session; the tab opens once it is.
    withLaunchMemory(agent, std::nullopt, [this, agent](const std::optional<QString>& memoryContext,
                                                       const std::optional<QString>&) {
        ChatSessionManager::Config config;
        config.agentName = agent.name;
        config.model = agent.model;
        config.permissionMode = agent.permissionMode;
        const QString folder = agent.effectiveDirectory();
        // An empty folder leaves the setting without a value rather than passing on an empty path.
        if (!folder.isEmpty())
            config.workingDirectory = folder;
        if (agent.memoryEnabled && memoryContext && !memoryContext->isEmpty())
            config.memoryContext = memoryContext;

        AgentSession session;
        // No process is started here that could supply an id, so the chat makes its own.
        session.id = QUuid::createUuid();
        session.agentId = agent.id;
        session.agentName = agent.name;
        if (!agent.filePath.isEmpty())
            session.agentFilePath = agent.filePath;
        session.startedAt = m_store.clock().now();
        session.workingDirectory = folder;
        session.displayMode = SessionDisplayMode::Chat;
        // A chat is marked with Claude even when the agent's default tool is another one.
        session.cliProviderType = CLIProviderType::Claude;

        // The controller is registered before the tab is appended, so whatever reacts to the new
        // tab already finds it. Without one, a chat tab would count as waiting for input.
        m_store.sessionTabs().addChatManager(session.id, new ChatSessionManager(m_store.clock(), config, &m_store));
        appendStartedSession(session);
        showSessionInActivePane(session.id);
        PaneUpdates::apply(m_store.panes(), m_store.panes().activePaneId(),
                                   [&agent](PaneState& pane) { pane.selectedAgentId = agent.id; });
    });
}

void SessionLauncher::startSessionPreset(const SessionPreset& preset)
{
    if (const Result<void> folder = checkPresetFolder(preset.name, preset.directory); !folder.ok()) {
        m_store.window().setErrorMessage(folder.error());
        return;
    }
    const std::optional<QString> presetDirectory =
        preset.directory.isEmpty() ? std::nullopt : std::optional<QString>(preset.directory);
    // A command line of its own (even an empty one) replaces every tool setting of the preset.
    if (preset.rawCommand) {
        // The preset's folder goes on unresolved, since startManualSession() applies the project
        // fallback itself. The standalone start below does not, so there sessionDirectory() is
        // called first.
        startManualSession(preset.name, *preset.rawCommand, presetDirectory);
        return;
    }
    startStandaloneSession({preset.name, preset.model, preset.permissionMode, sessionDirectory(presetDirectory),
                            preset.systemPrompt, preset.customFlags, preset.provider});
}

void SessionLauncher::startShellPreset(const ShellPreset& preset)
{
    // Checked before the preset is marked as used, so a preset that cannot start keeps its place
    // in the list.
    if (const Result<void> folder = checkPresetFolder(preset.name, preset.directory); !folder.ok()) {
        m_store.window().setErrorMessage(folder.error());
        return;
    }
    // A copy: the preset may be an element of the list that the move below rearranges.
    const ShellPreset started = preset;
    m_store.presets().markShellPresetUsed(started);
    const std::optional<QString> folder =
        started.directory.isEmpty() ? std::nullopt : std::optional<QString>(started.directory);
    startShellSession(started.shell, folder, started.command, started.name);
}

void SessionLauncher::duplicateSession(const QUuid& sessionId, const std::optional<CLIProviderType>& provider)
{
    const std::optional<AgentSession> found = m_store.sessionTabs().openTab(sessionId);
    if (!found)
        return;
    const AgentSession original = *found;
    // Without a requested tool the copy keeps the tab's own, which for an agent may differ from
    // the agent's default.
    const CLIProviderType tool = provider.value_or(original.cliProviderType);
    if (original.agentId != original.id) {
        if (const std::optional<Agent> agent = m_store.catalogues().agentForSession(original)) {
            // Goes the full agent route, with the agent's present definition and a fresh memory
            // block. An agent with a raw command runs that command again, whatever `tool` says.
            startAgent(*agent, tool);
            return;
        }
    }

    // Not linked to an agent, or its agent is gone: the tool alone, in the same folder.
    const std::optional<QString> folder = sessionDirectory(
        original.workingDirectory.isEmpty() ? std::nullopt : std::optional<QString>(original.workingDirectory));
    // The model, permission mode, prompt and flags are plain defaults and are not copied from the
    // original. The new tab takes the original's base name, not a custom name the user gave it.
    startStandaloneSession(
        {original.agentName, AgentModel::inherit(), PermissionMode::Default, folder, std::nullopt, std::nullopt, tool});
}

void SessionLauncher::restartAgent(const Agent& agent)
{
    // Closing comes first and the delay starts after it. The agent is copied into the callback, as
    // the caller's object need not last the 300 ms.
    m_store.sessionActions().closeAllSessions(agent.id);
    // On the agent's own default tool, whichever tool the closed tabs ran; a store that is gone by then
    // takes the call with it.
    m_store.clock().runAfter(kRestartDelay, this, [this, agent] { startAgent(agent); });
}

std::optional<Agent> SessionLauncher::providerSwitchableAgent(const QUuid& sessionId) const
{
    for (const AgentSession& session : m_store.sessionTabs().activeSessions()) {
        if (session.id != sessionId)
            continue;
        // Each test rules out a tab that has no agent tool to swap: one without an agent, a shell,
        // an AI-assisted creation or a chat.
        const bool linked = session.agentId != session.id;
        if (!linked || session.shellType || session.isCreationSession
            || session.displayMode != SessionDisplayMode::Terminal)
            return std::nullopt;
        const std::optional<Agent> agent = m_store.catalogues().agentForSession(session);
        // An agent with its own command line runs that command, whichever tool is asked for.
        if (!agent || (agent->rawCommand && !agent->rawCommand->isEmpty()))
            return std::nullopt;
        return agent;
    }
    return std::nullopt;
}

// `started` is called at once with no id when no agent fits, and otherwise when the launch has
// succeeded or failed. The reason for a failure is dropped here, and no error message is set.
void SessionLauncher::startScheduledSession(const QString& agentName, const std::optional<QString>& agentFilePath,
                                            const QUuid& scheduleId,
                                            std::function<void(const std::optional<QUuid>&)> started)
{
    // The name is only compared: with a file path, only the agent of that very file is taken.
    const QList<Agent>& listed = m_store.catalogues().agents();
    // If two agents are called "Review", the path picks the right one. If the file at that path is
    // no longer listed, nothing is started, even though another agent has the same name; the name
    // alone decides only when no path was given.
    const auto agent = std::find_if(listed.begin(), listed.end(), [&](const Agent& candidate) {
        return agentFilePath ? !candidate.filePath.isEmpty() && candidate.filePath == *agentFilePath
                             : candidate.name == agentName;
    });
    // The end test has to come first, as the iterator must not be read when nothing was found. An
    // agent without a folder is refused too, instead of falling back to the project that happens
    // to be open.
    if (agent == listed.end() || agent->effectiveDirectory().isEmpty())
        return started(std::nullopt);
    launchAgentSession(*agent, CLIProviderType::Claude, scheduleId,
                       [started = std::move(started)](const LaunchResult& launched) {
                           started(launched.ok() ? std::optional<QUuid>(launched.value()) : std::nullopt);
                       });
}

void SessionLauncher::watchAvailableCLIProviders()
{
    m_cliProviderAvailability = std::make_unique<CLIProviderAvailability>(processManager().cliPathResolver());
    // Connected before the first refresh, so that a change announced by that refresh already
    // reaches the views.
    connect(m_cliProviderAvailability.get(), &CLIProviderAvailability::providersChanged, this,
            &SessionLauncher::availableCLIProvidersChanged);
    m_cliProviderAvailability->refresh();
}

const QList<CLIProviderType>& SessionLauncher::availableCLIProviders() const
{
    // watchAvailableCLIProviders() must have run before, as the pointer is null until then. The
    // recheck is only asked for here: this read returns the present snapshot, and a tool found
    // afterwards is announced by availableCLIProvidersChanged().
    m_cliProviderAvailability->recheckSoon();
    return m_cliProviderAvailability->providers();
}

AgentProcessManager& SessionLauncher::processManager() const
{
    return m_store.services().processManager();
}
