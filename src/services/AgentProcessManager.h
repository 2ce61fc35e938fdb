#pragma once

#include "Agent.h"
#include "AgentModel.h"
#include "BackgroundWorker.h"
#include "AgentProcess.h"
#include "AgentProcessStatus.h"
#include "CLIPathResolver.h"
#include "CreationSession.h"
#include "ManagedSession.h"
#include "PermissionMode.h"
#include "ProcessManagerError.h"
#include "RuntimeClock.h"
#include "SessionTerminal.h"
#include "ShellType.h"

#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QSet>
#include <QUuid>

#include <functional>
#include <optional>
#include <variant>

class SessionDiagnosticsLog;

// Owns every terminal session of the application: for each session (keyed by the session id its
// launcher created, never by a record's own id) the live record of its child, its terminal and the
// bookkeeping of its turns. One manager lives for the whole run; it is used on the GUI thread only,
// and every change of its state is announced by the signal named after the field.
//
// A session's turns (SessionTurn) move on its output, the prompts submitted into it, the status hooks
// its tool reports and a 1 s idle check that runs only while some turn is open; the tool's resume
// identifier is learned from the output, from the transcript files and at exit.
class AgentProcessManager : public QObject {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds idleCheckInterval {1000};
    // The waits of the resume-identifier probe, one transcript search after each.
    static constexpr std::chrono::milliseconds resumeIdProbeDelays[] = {std::chrono::seconds(3), std::chrono::seconds(15),
                                                                        std::chrono::seconds(60)};
    // How long after the child's start a transcript may appear and still be the session's.
    static constexpr std::chrono::seconds transcriptMaxDelay {120};
    // A closed tab's record is forgotten this long after the tab closed.
    static constexpr std::chrono::milliseconds closedSessionRemovalDelay {3000};
    // A shell terminal's first input waits this long, so that the caller has shown its tab.
    static constexpr std::chrono::milliseconds shellFirstInputDelay {300};
    // A stopped child still running this long after the stop signal has its terminal hung up.
    static constexpr std::chrono::milliseconds stopHangUpDelay {1000};

    using LaunchResult = std::variant<QUuid, ProcessManagerError>;

    AgentProcessManager(RuntimeClock& clock, SessionDiagnosticsLog& diagnostics, QObject* parent = nullptr);
    // With the login shell's PATH of the launches' tool lookups and children given too; the others use
    // the shared one.
    AgentProcessManager(RuntimeClock& clock, SessionDiagnosticsLog& diagnostics, LoginShellPath& loginShellPath,
                        QObject* parent = nullptr);
    ~AgentProcessManager() override;

    // Makes the terminal of a new session; installed by the views (the manager owns what it returns).
    std::function<SessionTerminal*()> terminalFactory;

    // Starts `agent` with its tool in a new terminal through the login shell and returns the new
    // session id; refuses without leaving anything behind when the tool cannot be found, the
    // "maxConcurrentAgents" limit is reached or the shell cannot be started. Like every launcher it
    // returns once the child runs, and reads the login shell's PATH: the store asks whenLaunchPathKnown()
    // first, so that the GUI thread never waits for it.
    LaunchResult start(const Agent& agent, const std::optional<QString>& memoryContext,
                       const std::optional<QString>& memoryDbPath, CLIProviderType provider);

    // The other kinds of session; each gets a new session id (a creation session uses its own id) and
    // a record whose agent id is that session id. Standalone and manual sessions count against the
    // "maxConcurrentAgents" limit; shell terminals and creation sessions are never refused by it.
    // `claude` or `codex` without an agent definition, with the model, permissions, folder, system
    // prompt and custom flags (extra arguments, see ShellCommandLine::splitFlags()) chosen on the spot.
    LaunchResult startStandalone(const AgentModel& model, PermissionMode permissionMode,
                                 const std::optional<QString>& workingDirectory,
                                 const std::optional<QString>& systemPrompt, const std::optional<QString>& customFlags,
                                 CLIProviderType provider);
    // The user's own command line, run by the login shell exactly as typed.
    LaunchResult startManual(const QString& rawCommand, const std::optional<QString>& workingDirectory);
    // An interactive login shell; shellFirstInputDelayMs later it changes to the folder and types
    // `command`, when given. Fails only when the shell itself cannot start.
    LaunchResult startShellTerminal(ShellType shell, const std::optional<QString>& workingDirectory,
                                    const std::optional<QString>& command);
    // `claude` asked by `systemPrompt` to write a new agent or skill into the session's target folder;
    // it runs in the folder that holds the target's ".claude" or ".codex" folder.
    LaunchResult startCreationSession(const CreationSession& session, const QString& systemPrompt);

    // Continues a session's conversation in place, under the same session id and with a new terminal.
    // A session whose child still runs is stopped first, so that no child is left without its record.
    std::optional<ProcessManagerError> resume(const QUuid& sessionId, const std::optional<Agent>& agent,
                                              const std::optional<QString>& memoryContext,
                                              const std::optional<QString>& workingDirectory,
                                              const std::optional<QString>& memoryDbPath);
    // Continues a session's conversation in a new session; the source session is left as it is.
    LaunchResult forkSession(const QUuid& sourceSessionId, const std::optional<Agent>& agent,
                             const std::optional<QString>& memoryContext,
                             const std::optional<QString>& workingDirectory,
                             const std::optional<QString>& memoryDbPath);
    // Continues a conversation of the history (the tool's own identifier) in a new session.
    LaunchResult forkFromHistory(const QString& resumeId, const QUuid& agentId, const std::optional<Agent>& agent,
                                 const std::optional<QString>& memoryContext,
                                 const std::optional<QString>& workingDirectory,
                                 const std::optional<QString>& memoryDbPath, CLIProviderType provider);

    // Runs `then` on the GUI thread once the login shell's PATH, which every launch needs, is known: at
    // once when it is, else when it arrives (a profile may take a good part of a second at start-up), so
    // a launch asked for early is queued instead of holding the GUI thread. Calls run in the order
    // given; those still queued when the manager goes are dropped with it.
    void whenLaunchPathKnown(std::function<void()> then);
    // Whether a call of whenLaunchPathKnown() is still waiting for the PATH.
    bool isWaitingForLaunchPath() const { return m_launchPathWaiter.isBusy(); }
    // Blocks until the PATH is known; the queued calls then run from the event loop. For tests and
    // benchmarks only.
    void waitForLaunchPath() { m_launchPathWaiter.waitForWork(); }

    // The record of every session that has one, by session id.
    QHash<QUuid, AgentProcess*> processes() const;
    AgentProcess* process(const QUuid& sessionId) const;
    // The record's status; stopped without an exit status for a session the manager does not know.
    AgentProcessStatus status(const QUuid& sessionId) const;
    // Stores `process` under the session id, replacing (and deleting) any record there; the manager
    // owns it from now on.
    void registerProcess(const QUuid& sessionId, AgentProcess* process);

    // The terminal of a session, or none (also once a window that showed it has ended it).
    SessionTerminal* terminalView(const QUuid& sessionId) const;
    QList<QUuid> terminalViewSessionIds() const;
    // Stores the session's terminal, replacing (and deleting) any terminal there; the manager owns it.
    void setTerminalView(const QUuid& sessionId, SessionTerminal* terminal);

    // The session's turn bookkeeping (SessionTurn); none, or false, for a session the manager does not know.
    //
    // When the session last sent output, on the clock's monotonic time.
    std::optional<RuntimeClock::Instant> lastDataReceived(const QUuid& sessionId) const;
    // Whether the session's submitted prompt has not yet ended its turn.
    bool expectingResponse(const QUuid& sessionId) const;
    // When the session's current turn started.
    std::optional<QDateTime> lastInteraction(const QUuid& sessionId) const;
    // The same for every session that has one; the session list sorts by it.
    QHash<QUuid, QDateTime> lastInteractions() const;
    // The last prompt typed into the session.
    std::optional<QString> lastUserPrompt(const QUuid& sessionId) const;
    // Whether a status hook has arrived from the session.
    bool hookReported(const QUuid& sessionId) const;

    // The sessions whose terminal a pane shows; only the central store sets it.
    const QSet<QUuid>& viewingSessionIds() const { return m_viewingSessionIds; }
    void setViewingSessionIds(const QSet<QUuid>& sessionIds);

    // The one tool lookup of the run: the launchers use it, and the central store hands it to the memory
    // extractor and the cloud-trigger service so that all share its cache of found tools.
    CLIPathResolver& cliPathResolver() { return m_cliPathResolver; }

    // Gives every open terminal the current theme colours and palette (TerminalPalette::current()). Cursor
    // and scroll-back stay as they were when each terminal was created.
    void updateTheme();
    // Gives every open terminal the font size of the "terminalFontSize" setting; the manager does so
    // by itself whenever that setting changes.
    void updateFontSize();

    // A prompt was submitted into the session: typed by the user (Return in its terminal) or by the
    // central store (a scheduled or handed-off prompt). Starts a turn.
    void handlePromptSubmitted(const QUuid& sessionId, const std::optional<QString>& promptText);
    // A status hook the session's tool reported through the control channel: "UserPromptSubmit",
    // "PreToolUse", "PostToolUse", "Stop", "StopFailure" or "Notification" (other names only mark the
    // session as reporting hooks, which lengthens its idle threshold).
    void applyStatusHook(const QUuid& sessionId, const QString& event, const std::optional<QString>& notificationType,
                         const std::optional<QStringList>& backgroundTasks);
    // Whether the 1 s idle check is scheduled. It runs only while a session is running a turn (the one
    // state silence can end) and stops by itself once none is, so idle sessions cost no wake-ups.
    bool isIdleTimerActive() const { return m_idleTimerActive; }

    // The whole text of the session's terminal, scroll-back included.
    std::optional<QString> getTerminalText(const QUuid& sessionId);
    static std::optional<QString> findClaudeSessionId(const QString& workingDirectory, const QDateTime& aroundTime,
                                                      std::chrono::seconds maxDelay, const QSet<QString>& excludingIds);
    static std::optional<QString> findCodexSessionId(const QDateTime& aroundTime, std::chrono::seconds maxDelay,
                                                     const QSet<QString>& excludingIds);
    // The model a `claude` conversation last answered with, from its transcript.
    static std::optional<QString> latestClaudeModel(const QString& resumeId, const QString& workingDirectory);

    // True while the session has a record that is not stopped.
    bool isRunning(const QUuid& sessionId) const;
    // Sends SIGTERM to the session's child and every process of its group (the tool and whatever it
    // started) and marks the record stopped at once; `reason` goes to the diagnostics log only.
    // stopHangUpDelayMs later a child that has not ended has its terminal hung up, as closing the
    // terminal would, so that a shell ends the jobs it started in process groups of their own.
    void stop(const QUuid& sessionId, const QString& reason);
    // Forgets the session: its record, terminal and bookkeeping. Sends no signal to the child.
    void removeProcess(const QUuid& sessionId);
    // removeProcess() once `delay` has passed on the manager's clock.
    void removeProcessLater(const QUuid& sessionId, std::chrono::milliseconds delay = closedSessionRemovalDelay);

    // Installed by the central store; called on the GUI thread only when set.
    // A session's child ended: the session id, its terminal's whole text at that moment (none when
    // unreadable) and the record's agent id.
    std::function<void(const QUuid& sessionId, const std::optional<QString>& terminalText,
                       const std::optional<QUuid>& agentId)>
        onSessionTerminated;
    std::function<void(const QUuid& sessionId, const QString& resumeId)> onResumeIdDetected;
    // A turn ended with this status.
    std::function<void(const QUuid& sessionId, const AgentProcessStatus& status)> onStatusChanged;
    // A link was opened in a session's terminal; true when the store handled it itself.
    std::function<bool(const QUuid& sessionId, const QString& link)> onOpenLinkRequested;

signals:
    void processesChanged();
    void terminalViewsChanged();
    void lastDataReceivedChanged();
    void expectingResponseChanged();
    void lastInteractionChanged();
    void lastUserPromptChanged();
    void hookReportedChanged();
    void viewingSessionIdsChanged();
    void idleTimerChanged();

private:
    // The steps every launcher shares, in the order a launch takes them.
    // A new terminal for the session, themed and wired to the manager; not yet stored.
    SessionTerminal* createTerminalView(const QUuid& sessionId);
    // Deletes a terminal that a refused launch created.
    void discardTerminalView(SessionTerminal* terminal);
    // The "maxConcurrentAgents" setting, when above 0, against the sessions that are not stopped.
    bool concurrencyLimitReached() const;
    // Runs `commandLine` in the login shell (`-l -c`) in the session's new terminal; when it cannot
    // start, the terminal is discarded and the error returned.
    std::optional<ProcessManagerError> startChild(const QUuid& sessionId, SessionTerminal* terminal,
                                                  const QString& commandLine, const QStringList& environment,
                                                  const QString& workingDirectory);
    // Runs `program` itself with `arguments` in the session's new terminal; as startChild() otherwise.
    std::optional<ProcessManagerError> startProgram(SessionTerminal* terminal, const QString& program,
                                                    const QStringList& arguments, const QStringList& environment,
                                                    const QString& workingDirectory);
    // createTerminalView(), then the "maxConcurrentAgents" limit when `checkLimit`; nothing is left
    // behind when the launch is refused.
    std::variant<SessionTerminal*, ProcessManagerError> openTerminal(const QUuid& sessionId, bool checkLimit);
    // The tool's path, then openTerminal(): the first steps of every launch that runs an agent tool.
    struct ToolTerminal {
        QString toolPath;
        SessionTerminal* terminal = nullptr;
    };
    std::variant<ToolTerminal, ProcessManagerError> openToolTerminal(CLIProviderType provider,
                                                                     const QUuid& sessionId, bool checkLimit);
    // The fork of a conversation into a new session with the given record agent id.
    LaunchResult launchFork(const QString& resumeId, const QUuid& agentId, const std::optional<Agent>& agent,
                            const std::optional<QString>& memoryContext, const std::optional<QString>& workingDirectory,
                            const std::optional<QString>& memoryDbPath, CLIProviderType provider,
                            const QString& launcherName);
    // Types a shell terminal's first input, when the terminal is still there.
    void typeShellFirstInput(const QUuid& sessionId, const QString& text);
    // Logs the start, stores the record and terminal with the start time and starts the idle check.
    void registerStartedSession(const QUuid& sessionId, AgentProcess* record, SessionTerminal* terminal,
                                const QDateTime& startTime, const QString& launcherName);
    // A new record for a freshly started session (its agent id, and its tool when one runs), stored
    // by registerStartedSession(); the start time.
    QDateTime registerNewSession(const QUuid& sessionId, const QUuid& recordAgentId,
                                 std::optional<CLIProviderType> provider, SessionTerminal* terminal,
                                 const QString& launcherName);
    // Searches the tool's transcripts after each probe delay until the identifier is known; a claude
    // session without a folder (empty) has none to search.
    void startResumeIdProbe(const QUuid& sessionId, CLIProviderType provider, const QString& workingDirectory,
                            const QDateTime& startTime);

    // Runs `task` later on the GUI thread, unless the manager is gone by then.
    void post(std::function<void()> task);
    void logDiagnostics(const QString& message);

    ManagedSession* session(const QUuid& sessionId);
    const ManagedSession* session(const QUuid& sessionId) const;

    // Stamps the output's time at once (it comes with every chunk); a turn it starts again is a later task.
    void handleDataReceived(const QUuid& sessionId);
    void resumeTurnOnOutput(const QUuid& sessionId);
    // Announces the turn fields an event set and does what its effect asks: the idle check for an open
    // turn; the store's report and the unread mark (for a session no pane shows) for an ended one.
    void applyTurnChange(const QUuid& sessionId, AgentProcess* record, const SessionTurn::Change& change);
    void announceTurnFields(SessionTurn::Fields fields);
    void startIdleTimer();
    void scheduleIdleCheck(quint64 generation);
    void checkIdleSessions();
    // Sessions the idle check can change: running a turn, with output (or a prompt) to time it by.
    bool hasOpenTurn() const;

    void tryExtractResumeId(const QUuid& sessionId);
    void probeResumeId(const QUuid& sessionId, CLIProviderType provider, const std::optional<QString>& workingDirectory,
                       const QDateTime& startTime, int attempt);
    void learnResumeIdAtExit(const QUuid& sessionId, AgentProcess* process, const std::optional<QString>& terminalText);
    // The resume identifiers that the other sessions' records hold.
    QSet<QString> claimedResumeIds(const QUuid& excludingSessionId) const;

    void handleProcessTerminated(const QUuid& sessionId, QObject* terminal, std::optional<int> exitCode);
    // Tells in the session's tab and the logs that its login shell ended before it reached the
    // session's command line, when that is what happened.
    void reportShellFailure(const QUuid& sessionId, const AgentProcess& record, std::optional<int> exitCode);
    // Forgets the session's shell launch and deletes its receipt file.
    static void forgetShellLaunch(ManagedSession& session);
    // A codex session's AGENTS.md block is kept while a session started in that folder runs; the last
    // one to end (or a launch that failed) takes it out again.
    void holdAgentsMd(const QUuid& sessionId, const std::optional<QString>& folder, bool started);
    void releaseAgentsMd(ManagedSession& session);
    void releaseAgentsMdFolder(const QString& folder);

    QHash<QUuid, ManagedSession> m_sessions;
    QSet<QUuid> m_viewingSessionIds;
    bool m_idleTimerActive = false;
    quint64 m_idleTimerGeneration = 0;
    CLIPathResolver m_cliPathResolver;
    LoginShellPath& m_loginShellPath;
    // Waits off the GUI thread for the login shell's PATH on behalf of the launches asked for before it.
    BackgroundWorker m_launchPathWaiter;
    RuntimeClock& m_clock;
    SessionDiagnosticsLog& m_diagnostics;
};
