#pragma once

#include "LaunchReceipt.h"
#include "PtyProcess.h"
#include "Result.h"

#include <QDateTime>
#include <QString>
#include <QUuid>

#include <optional>

class AgentProcess;
class SessionTerminal;

// The session table a launch starts into, as the starter sees it: the starter builds the command line;
// the table makes the pseudo-terminal and wires the terminal to it, starts the child on it, keeps the
// started session and answers for it from then on. Used on the GUI thread only.
class SessionLaunchTarget {
public:
    // A new terminal for the session with a new pseudo-terminal of the session's attached, wired to the
    // table but not yet stored; none when none can be made.
    virtual SessionTerminal* makeTerminal(const QUuid& sessionId) = 0;
    // Starts the launch's child on the pseudo-terminal made with `terminal`, at the terminal's window
    // size; the failure says why it could not start.
    [[nodiscard]] virtual Result<void> startChildOf(SessionTerminal* terminal, const PtyProcess::Launch& launch) = 0;
    // Deletes a terminal that makeTerminal() made for a launch that was refused, and its pseudo-terminal.
    virtual void discardTerminal(SessionTerminal* terminal) = 0;
    // The sessions whose record is not stopped.
    virtual int liveSessionCount() const = 0;
    // The record and the terminal of a session already stored; none for an unknown session.
    virtual AgentProcess* process(const QUuid& sessionId) const = 0;
    virtual SessionTerminal* terminalView(const QUuid& sessionId) const = 0;
    // Stops a session's child (a resume that replaces it); `reason` goes to the diagnostics log.
    virtual void stop(const QUuid& sessionId, const QString& reason) = 0;

    // The login shell that runs the session's command line and the receipt its first step writes,
    // replacing (and deleting) an earlier launch's receipt.
    virtual void noteShellLaunch(const QUuid& sessionId, const QString& shell,
                                 const std::optional<LaunchReceipt>& receipt) = 0;
    // Stores the started session's record, terminal and the terminal's pseudo-terminal (the table owns
    // them from now on), counts this terminal's end as the child's and starts the session's turn
    // bookkeeping.
    virtual void adoptStartedSession(const QUuid& sessionId, AgentProcess* record, SessionTerminal* terminal,
                                     const QDateTime& startTime, const QString& launcherName) = 0;
    // The folder whose AGENTS.md holds the session's prompt while it runs.
    virtual void holdAgentsMd(const QUuid& sessionId, const QString& folder) = 0;
    // Takes the folder's AGENTS.md block out, unless a session still holds it.
    virtual void releaseAgentsMdFolder(const QString& folder) = 0;

protected:
    ~SessionLaunchTarget() = default;
};
