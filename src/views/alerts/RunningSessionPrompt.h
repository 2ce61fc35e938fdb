#pragma once

#include "AgentSession.h"

#include <QUuid>

#include <functional>

class SessionActions;
class SessionProcesses;
class SessionTabsState;
class QWidget;

// Asks before a session's tab closes while its tool still runs: closing the tab stops the tool, so a
// stray click or shortcut must not end a run. Cancel is the default answer.
class RunningSessionPrompt {
public:
    // Answers whether the running session may be stopped.
    using Asker = std::function<bool(QWidget* parent, const AgentSession& session)>;

    // True when the tab may close: its tool no longer runs, or the user chose to stop it.
    static bool mayClose(QWidget* parent, const SessionProcesses& processes, const SessionTabsState& tabs,
                         const QUuid& sessionId);
    // Closes the store's session tab once mayClose() agrees.
    static void closeTab(QWidget* parent, const SessionProcesses& processes, const SessionTabsState& tabs,
                         SessionActions& actions, const QUuid& sessionId);

    // Replaces the dialog (tests answer without a window); an empty asker restores the dialog.
    static void setAsker(Asker asker);
};
