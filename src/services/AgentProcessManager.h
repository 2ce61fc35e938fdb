#pragma once

#include "BackgroundWorker.h"
#include "AgentProcess.h"
#include "AgentProcessStatus.h"
#include "CLIPathResolver.h"
#include "ProcessManagerError.h"
#include "ResumeIdProbe.h"
#include "RuntimeClock.h"
#include "SessionLaunchTarget.h"
#include "SessionTable.h"
#include "SessionStarter.h"
#include "SessionScreens.h"
#include "SessionTerminal.h"
#include "SessionTurnTracker.h"

#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QSet>
#include <QUuid>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <variant>

class Logger;
class SessionDiagnosticsLog;

// Owns every terminal session of the application: for each session (keyed by the session id its
// launcher created, never by a record's own id) the live record of its child, its terminal and the
// bookkeeping of its turns. One manager lives for the whole run; it is used on the GUI thread only,
// and every change of its state is announced by the signal named after the field.
//
// It keeps the session table and composes the parts that work on it: its launchers are the starter's
// (SessionStarter, declared there once), the turn tracker moves the turns and runs the idle check
// (SessionTurnTracker) and the probe learns the tools' resume identifiers (ResumeIdProbe). The starter
// reaches the table through the narrow SessionLaunchTarget the manager implements.
class AgentProcessManager : public QObject, private SessionLaunchTarget, public SessionStarter {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds idleCheckInterval = SessionTurnTracker::idleCheckInterval;
    // A closed tab's record is forgotten this long after the tab closed.
    static constexpr std::chrono::milliseconds closedSessionRemovalDelay {3000};
    // A stopped child still running this long after the stop signal has its terminal hung up.
    static constexpr std::chrono::milliseconds stopHangUpDelay {1000};

    AgentProcessManager(RuntimeClock& clock, SessionDiagnosticsLog& diagnostics, QObject* parent = nullptr);
    // With the login shell's PATH of the launches' tool lookups and children given too; the others use
    // the shared one.
    AgentProcessManager(RuntimeClock& clock, SessionDiagnosticsLog& diagnostics, LoginShellPath& loginShellPath,
                        QObject* parent = nullptr);
    ~AgentProcessManager() override;

    // Where new sessions' terminals come from; given by the views, which keep it alive longer than the
    // manager. Without it a launch is refused for want of a terminal.
    void setScreens(SessionScreens* screens) { m_screens = screens; }
    // Makes the pseudo-terminal a new session's child runs on; none installed: a real one. Tests stand
    // in for the child here.
    std::function<std::unique_ptr<PtyProcess>()> ptyFactory;

    // Runs `then` on the GUI thread once the login shell's PATH, which every launch needs, is known: at
    // once when it is, else when it arrives (a profile may take a good part of a second at start-up), so
    // a launch asked for early is queued instead of holding the GUI thread. A launch whose terminal had
    // to be made first (SessionScreens::fill()) is queued the same way and runs on a later turn. Calls
    // run in the order given; those still queued when the manager goes are dropped with it.
    void whenLaunchPathKnown(std::function<void()> then);
    // Whether a call of whenLaunchPathKnown() is still waiting for the PATH.
    bool isWaitingForLaunchPath() const { return m_launchPathWaiter.isBusy(); }
    // Blocks until the PATH is known; the queued calls then run from the event loop. For tests and
    // benchmarks only.
    void waitForLaunchPath() { m_launchPathWaiter.waitForWork(); }

    // The record of every session that has one, by session id.
    QHash<QUuid, AgentProcess*> processes() const;
    AgentProcess* process(const QUuid& sessionId) const override;
    // The record's status; stopped without an exit status for a session the manager does not know.
    AgentProcessStatus status(const QUuid& sessionId) const;
    // Stores `process` under the session id, replacing (and deleting) any record there; the manager
    // owns it from now on.
    void registerProcess(const QUuid& sessionId, AgentProcess* process);

    // The terminal of a session, or none (also once a window that showed it has ended it).
    SessionTerminal* terminalView(const QUuid& sessionId) const override;
    QList<QUuid> terminalViewSessionIds() const;
    // Stores the session's terminal and the pseudo-terminal attached to it, on which its child runs (none
    // for a screen without a child), replacing (and deleting) those there; the manager owns them.
    void setTerminalView(const QUuid& sessionId, SessionTerminal* terminal, std::unique_ptr<PtyProcess> pty = nullptr);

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
    bool isIdleTimerActive() const { return m_turns.isIdleTimerActive(); }

    // The whole text of the session's terminal, scroll-back included.
    std::optional<QString> getTerminalText(const QUuid& sessionId);

    // True while the session has a record that is not stopped.
    bool isRunning(const QUuid& sessionId) const;
    // Sends SIGTERM to the session's child and every process of its group (the tool and whatever it
    // started) and marks the record stopped at once; `reason` goes to the diagnostics log only.
    // stopHangUpDelayMs later a child that has not ended has its terminal hung up, as closing the
    // terminal would, so that a shell ends the jobs it started in process groups of their own.
    void stop(const QUuid& sessionId, const QString& reason) override;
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

    // The launches, exits and resumes log under the manager's name, wherever their code lives.
    static const Logger& log();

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
    // The session table as the starter reaches it (SessionLaunchTarget).
    SessionTerminal* makeTerminal(const QUuid& sessionId) override;
    Result<void> startChildOf(SessionTerminal* terminal, const PtyProcess::Launch& launch) override;
    void discardTerminal(SessionTerminal* terminal) override;
    int liveSessionCount() const override;
    void noteShellLaunch(const QUuid& sessionId, const QString& shell,
                         const std::optional<LaunchReceipt>& receipt) override;
    void adoptStartedSession(const QUuid& sessionId, AgentProcess* record, SessionTerminal* terminal,
                             const QDateTime& startTime, const QString& launcherName) override;
    void holdAgentsMd(const QUuid& sessionId, const QString& folder) override;

    // Runs `task` later on the GUI thread, unless the manager is gone by then.
    void post(std::function<void()> task);
    void logDiagnostics(const QString& message);

    const Session* session(const QUuid& sessionId) const;

    void handleProcessTerminated(const QUuid& sessionId, QObject* terminal, std::optional<int> exitCode);
    // Tells in the session's tab and the logs that its login shell ended before it reached the
    // session's command line, when that is what happened.
    void reportShellFailure(const QUuid& sessionId, const AgentProcess& record, std::optional<int> exitCode);
    // A codex session's AGENTS.md block is kept while a session started in that folder runs; the last
    // one to end (or a launch that failed) takes it out again.
    void releaseAgentsMd(Session& session);
    void releaseAgentsMdFolder(const QString& folder) override;

    SessionTable m_sessions;
    // The pseudo-terminals made for launches still under way, by the terminal they are attached to.
    SessionScreens* m_screens = nullptr;
    std::map<SessionTerminal*, std::unique_ptr<PtyProcess>> m_launchPtys;
    QSet<QUuid> m_viewingSessionIds;
    CLIPathResolver m_cliPathResolver;
    LoginShellPath& m_loginShellPath;
    // Waits off the GUI thread for the login shell's PATH on behalf of the launches asked for before it.
    BackgroundWorker m_launchPathWaiter;
    RuntimeClock& m_clock;
    SessionDiagnosticsLog& m_diagnostics;
    // The parts work on the session table above and go before it.
    SessionTurnTracker m_turns;
    ResumeIdProbe m_resumeIds;
};
