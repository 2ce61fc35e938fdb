#pragma once

#include "Agent.h"
#include "AgentSession.h"
#include "CLIProviderType.h"
#include "CreationVariant.h"
#include "PaneID.h"
#include "ProcessManagerError.h"
#include "Result.h"
#include "SessionRecord.h"
#include "ShellType.h"
#include "StandaloneSessionPlan.h"

#include <QObject>
#include <QList>
#include <QUuid>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <variant>

class AgentProcessManager;
class AppState;
class CLIProviderAvailability;
class RuntimeTimer;
struct CreationSession;
struct SessionPreset;
struct ShellPreset;

// Starting sessions: agents, chats, plain tools, command lines, shells and presets, the AI-assisted
// creation, and continuing a conversation (resume, fork, duplicate, restart).
class SessionLauncher : public QObject {
    Q_OBJECT

public:
    explicit SessionLauncher(AppState& store, QObject* parent = nullptr);
    ~SessionLauncher() override;

    // While a skill creation runs, the skills are read again this often, since a new skill folder
    // inside a watched folder is not always noticed.
    static constexpr std::chrono::milliseconds kSkillCreationPollInterval {2000};

    using LaunchResult = Result<QUuid, ProcessManagerError>;
    using Launched = std::function<void(const LaunchResult&)>;

    // Starts an AI-assisted creation of an agent or skill in a `claude` tab of its own, in the
    // variant's folder below the user's home (user scope) or below the project folder (project scope:
    // the folder given, else the scoped project's). It ends by itself when the catalogue finds the new
    // definition there. A failure (no project folder, a project folder that is gone, no `claude`) only
    // sets the error message; the cloud scope does nothing.
    void startCreationSession(const CreationVariant& variant, AgentScope scope,
                              const std::optional<QString>& projectDirectory);
    // Ends the AI-assisted creation in progress: stops its tool, removes its tab and moves the pane's
    // selection to the pane's last remaining tab. Nothing when none runs.
    void endCreationSession();
    // Opens a new tab like this one, on `provider` (none: the tab's own tool): its agent when the
    // catalogue still has it, else a plain agent-tool session of the same name and folder. Nothing for
    // an unknown id.
    void duplicateSession(const QUuid& sessionId, const std::optional<CLIProviderType>& provider = std::nullopt);
    // Closes every tab of the agent and starts it again a moment later, on its default tool.
    void restartAgent(const Agent& agent);
    // The agent a tab menu may start on the other agent tool in place of this tab: the linked agent of
    // an agent-tool terminal tab, when it has no raw command of its own.
    std::optional<Agent> providerSwitchableAgent(const QUuid& sessionId) const;

    // Continuing a conversation with the agent tool's own resume identifier; failures go to the error
    // message.
    // Starts the tab's stopped (or running) conversation again under the same id and shows the tab in
    // the active pane. Nothing for an unknown id.
    void resumeSession(const QUuid& sessionId);
    // Opens a new tab that continues a copy of the tab's conversation, beside it in the tab's pane,
    // which becomes the active one. Nothing for an unknown id.
    void forkSession(const QUuid& sessionId);
    // A new tab in the active pane continuing a history entry's conversation. Resuming takes the
    // entry's resume identifier away from it (also when the resume fails); forking leaves it.
    void resumeFromHistory(const SessionRecord& record);
    void forkFromHistory(const SessionRecord& record);
    // Whether the session's process record has learned its resume identifier, running or not.
    bool canResumeSession(const QUuid& sessionId) const;
    bool canForkSession(const QUuid& sessionId) const;

    // Starting sessions. Each new tab goes to the end of the tab list in the active pane, which then
    // selects it and shows its terminal; a refused start only sets the error message. A start asked
    // for before the login shell's PATH is known is carried out when it arrives, off the GUI thread's
    // back (isLaunchPending() meanwhile, launchFinished() then).
    // Starts the agent with `provider` (none: the agent's default); an agent with a raw command line
    // runs that line as a manual session instead. An agent session starts, and its tab appears, once
    // its memory block has been built off the GUI thread (launchFinished() then).
    void startAgent(const Agent& agent, const std::optional<CLIProviderType>& provider = std::nullopt);
    // Opens a tab that talks with the agent as a chat: `claude` runs once per message sent, resuming its
    // session. Nothing runs until the first message.
    void startAgentChat(const Agent& agent);
    // Builds the agent's memory block on a worker, then starts and records the agent's session without
    // touching the selection and hands `launched` the new id or the error as it came. A schedule's
    // session is marked with its id and always opens in the primary pane.
    void launchAgentSession(const Agent& agent, CLIProviderType provider, const std::optional<QUuid>& scheduleId,
                            Launched launched);
    // Whether a launch, resume or fork waits for its memory block or the login shell's PATH.
    bool isLaunchPending() const;
    // Starts the plan's agent-tool session, belonging to no agent, in a tab named after the plan.
    void startStandaloneSession(const StandaloneSessionPlan& plan);
    // Also used by the control channel's split requests: starts the plan's session at once (the login
    // shell's PATH must be known, see withLaunchPath()) and appends its recorded tab in the active pane
    // without selecting it; the new id, or the error as it came.
    LaunchResult appendStandaloneSession(const StandaloneSessionPlan& plan);
    // Runs the user's command line in a tab named `name`.
    void startManualSession(const QString& name, const QString& rawCommand,
                            const std::optional<QString>& workingDirectory);
    // Opens a plain shell, which then runs `command` when given; never recorded in the history.
    void startShellSession(ShellType shell, const std::optional<QString>& workingDirectory,
                           const std::optional<QString>& command, const std::optional<QString>& customName);
    // Adds the tab of a session the process manager has just started (for the launchers of sessions
    // without an agent): appended in the active pane, recorded in the history unless it is a shell,
    // then selected with its terminal shown.
    void openStartedSession(AgentSession session);

    // Starting presets (presets() keeps the lists).
    // Runs the session preset's command line as a manual session when it has one; otherwise starts its tool in
    // its folder, else the single project's folder, as a new recorded and selected tab. A refused start,
    // or a preset folder that no longer exists, only sets the error message.
    void startSessionPreset(const SessionPreset& preset);
    // Moves the shell preset to the front (writing the list only when it moves), then opens its shell
    // in its folder with its command, the tab named after the preset. A preset folder that no longer
    // exists only sets the error message.
    void startShellPreset(const ShellPreset& preset);

    // Status lists for the views. All but the tool list are computed afresh on each read from the tabs,
    // the services and the history.
    // The installed agent tools, claude before codex: a snapshot that never waits for a lookup. It is
    // taken at start and whenever a tool-path setting changes, and announced by
    // availableCLIProvidersChanged(); a tool that only the login shell knows joins it once the shell
    // has answered on a worker thread. A read that finds a tool missing has the common folders looked
    // at again on the next turn of the event loop.
    const QList<CLIProviderType>& availableCLIProviders() const;
    // Takes the first snapshot of the installed tools and follows the tool-path settings from then on;
    // the store calls it once its process manager, whose tool lookup it asks, is built.
    void watchAvailableCLIProviders();

    // Also used by the control channel's split requests: appends the tab in `pane` (none: the active
    // pane) and records its start unless it is a shell.
    void appendStartedSession(AgentSession& session, std::optional<PaneID> pane = std::nullopt);
    // Used by the store's schedule wiring: a schedule's session, of the agent whose file is
    // `agentFilePath` (none: the first of that name), launched with claude in the primary pane;
    // `started` hears its id, none when none was started.
    void startScheduledSession(const QString& agentName, const std::optional<QString>& agentFilePath,
                               const QUuid& scheduleId, std::function<void(const std::optional<QUuid>&)> started);
    // Also used by the control channel's split requests: runs `carryOut` once the login shell's PATH
    // is known, at once when it is; the launch counts as pending meanwhile and announces
    // launchFinished() when carried out.
    void withLaunchPath(std::function<void()> carryOut);
    // Used by the store when a session ends: the creation's tool exited by itself, so the creation is
    // forgotten, its tab stays and the catalogues are read again.
    void finishExitedCreation();

signals:
    void availableCLIProvidersChanged();
    // A launch, resume or fork that waited for its memory block has been carried out (or refused).
    void launchFinished();

private:
    // Builds the memory of a session being continued on a worker, then runs `carryOut` with it on
    // the GUI thread and announces launchFinished().
    void withLaunchMemory(const std::optional<Agent>& agent, const std::optional<QString>& projectFolder,
                          std::function<void(const std::optional<QString>& context,
                                             const std::optional<QString>& databasePath)> carryOut);
    // The same for an agent found on the worker (agentFinderForRecord()); `carryOut` hears it.
    void withLaunchMemory(std::function<std::optional<Agent>()> findAgent, const std::optional<QString>& projectFolder,
                          std::function<void(const std::optional<Agent>& agent, const std::optional<QString>& context,
                                             const std::optional<QString>& databasePath)> carryOut);
    // startCreationSession() once the PATH is known.
    void openCreationSession(const CreationSession& creation, const CreationVariant& variant, const QString& prompt);
    // startShellSession() once the PATH is known.
    void openShellSession(ShellType shell, const std::optional<QString>& folder, const std::optional<QString>& command,
                          const std::optional<QString>& customName);
    // Appends the recorded tab of a session just started without an agent, named `name`, in `folder`,
    // without selecting it; a refused start appends nothing. Hands `launch` back.
    LaunchResult appendLaunchedSession(const LaunchResult& launch, const QString& name,
                                       const std::optional<QString>& folder, CLIProviderType provider);
    // Shows an appended session's tab in the active pane; a refused start only sets the error message.
    void showLaunchedSession(const LaunchResult& appended);
    void showSessionInActivePane(const QUuid& sessionId);
    // The folder of a manual or shell session: the given one, else the single project's, else none.
    std::optional<QString> sessionDirectory(const std::optional<QString>& workingDirectory) const;
    // What finds the agent of a history entry: listed by its definition file, else by name, else read
    // from the file itself (not added to the catalogue); none when nothing fits. The list is looked at
    // now; the file is read only when the finder runs, which is safe on a worker.
    std::function<std::optional<Agent>()> agentFinderForRecord(const SessionRecord& record) const;
    // Appends the tab of a session continued from a history entry, records it and shows it.
    void openHistoryContinuation(const QUuid& sessionId, const SessionRecord& record,
                                 const std::optional<Agent>& agent, CLIProviderType provider);
    void startSkillCreationPolling();
    void stopSkillCreationPolling();
    AgentProcessManager& processManager() const;

    AppState& m_store;
    // Launches waiting for their memory block or the login shell's PATH.
    int m_pendingLaunches = 0;
    std::unique_ptr<RuntimeTimer> m_skillCreationPollTimer;
    // Uses the process manager's resolver; the store builds the manager first and lets it go last.
    std::unique_ptr<CLIProviderAvailability> m_cliProviderAvailability;
};
