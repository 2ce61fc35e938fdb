#pragma once

#include "LaunchReceipt.h"
#include "PtyProcess.h"
#include "SessionTurn.h"

#include <QPointer>
#include <QString>

#include <chrono>
#include <memory>
#include <optional>

class AgentProcess;
class QObject;
class RuntimeClock;
class SessionTerminal;

// One terminal session: the live record of its child, the pseudo-terminal the child runs on and the
// terminal attached to it as its screen, the login shell that runs its command line, its turns and the
// AGENTS.md block it holds. It owns all of them, so forgetting a session is ending this one object.
// Used on the GUI thread only.
class Session {
public:
    Session() = default;
    // Forgets the shell launch and ends the terminal and the pseudo-terminal (hanging its child up) at
    // once; the record goes with its Qt parent.
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // The live record of the child; none until the session is registered.
    AgentProcess* process() const { return m_process; }
    // Takes `record` (its Qt parent becomes `owner`), deleting a previous one later; false when it is
    // the record already held.
    bool setProcess(AgentProcess* record, QObject* owner);
    // True while the record is there and not stopped.
    bool isLive() const;

    // The terminal, or none (also once a window that showed it has ended it).
    SessionTerminal* terminal() const { return m_terminalLifetime ? m_terminal : nullptr; }
    // Whether a terminal was ever given, gone or not.
    bool hadTerminal() const { return m_terminal != nullptr; }
    // Takes `terminal` and the pseudo-terminal attached to it, on which the child has been started (none
    // for a screen without a child), deleting the previous ones later; false when it is the live
    // terminal already held.
    bool setTerminal(SessionTerminal* terminal, std::unique_ptr<PtyProcess> pty = nullptr);
    // Lets the terminal and the pseudo-terminal go: the terminal taken out of its window, both deleted
    // later.
    void discardTerminalLater();

    // The child on the session's pseudo-terminal: its process id (its process group and session id as
    // well); 0 without one.
    pid_t childId() const;
    // Sends a signal to the child while it has not been reaped (so the id cannot belong to another
    // process); false otherwise.
    bool signalChild(int signal, PtyProcess::SignalTarget target = PtyProcess::SignalTarget::Process);
    // Signals the child as a hang-up of its terminal would, `delay` later on `clock`, unless the
    // pseudo-terminal has gone by then or the child has been reaped.
    void hangUpChildAfter(std::chrono::milliseconds delay, RuntimeClock& clock);

    // The terminal whose child's end counts: an exit reported by a terminal that has been replaced or
    // forgotten is dropped.
    void countExitsOf(QObject* reporter) { m_exitReporter = reporter; }
    bool countsExitOf(const QObject* reporter) const { return reporter == m_exitReporter; }

    // The login shell that runs the command line and the receipt its first step writes, replacing (and
    // deleting) an earlier launch's receipt.
    void noteShellLaunch(const QString& shell, const std::optional<LaunchReceipt>& receipt);
    // Deletes the receipt and forgets the shell.
    void forgetShellLaunch();
    QString loginShell() const { return m_loginShell; }
    // Whether the login shell ended before it reached the command line, as far as the receipt tells.
    bool shellStoppedShort() const { return m_launchReceipt && !m_launchReceipt->wasReached(); }

    SessionTurn& turn() { return m_turn; }
    const SessionTurn& turn() const { return m_turn; }

    // The folder whose AGENTS.md holds this session's prompt while it runs.
    void holdAgentsMd(const QString& folder) { m_agentsMdFolder = folder; }
    const std::optional<QString>& agentsMdFolder() const { return m_agentsMdFolder; }
    // Lets the folder go and says which it was.
    std::optional<QString> releaseAgentsMd() { return std::exchange(m_agentsMdFolder, std::nullopt); }

private:
    AgentProcess* m_process = nullptr;
    // Deleted through its lifetime object, which a window that shows the terminal may end first.
    SessionTerminal* m_terminal = nullptr;
    QPointer<QObject> m_terminalLifetime;
    std::unique_ptr<PtyProcess> m_pty;
    QObject* m_exitReporter = nullptr;
    QString m_loginShell;
    std::optional<LaunchReceipt> m_launchReceipt;
    SessionTurn m_turn;
    std::optional<QString> m_agentsMdFolder;
};
