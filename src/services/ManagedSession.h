#pragma once

#include "LaunchReceipt.h"
#include "SessionTurn.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <optional>

class AgentProcess;
class SessionTerminal;

// Everything the process manager keeps about one session, stored under the session's id: forgetting
// the session is erasing this one record.
struct ManagedSession {
    // The live record of the session's child, owned by the manager; none until the session is
    // registered.
    AgentProcess* process = nullptr;
    // The session's terminal, owned by the manager and deleted through its lifetime object. A window
    // that shows the terminal may end it first; the terminal then counts as gone.
    SessionTerminal* terminal = nullptr;
    QPointer<QObject> terminalLifetime;
    // The terminal whose child's end counts: an exit reported by a terminal that has been replaced or
    // forgotten is dropped.
    QObject* exitReporter = nullptr;
    // The login shell that runs the session's command line, and the receipt its first step writes.
    QString loginShell;
    std::optional<LaunchReceipt> launchReceipt;
    SessionTurn turn;
    // The folder whose AGENTS.md holds this session's prompt while it runs.
    std::optional<QString> temporaryAgentsMdFolder;

    SessionTerminal* liveTerminal() const { return terminalLifetime ? terminal : nullptr; }
};
