#pragma once

#include "AgentColor.h"
#include "AgentProcessStatus.h"
#include "AgentSession.h"
#include "L10n.h"

#include <QDateTime>
#include <QString>

#include <optional>

class Catalogues;
class PanesState;
class SessionActions;
class SessionProcesses;
class SessionTabsState;

// Everything a session row shows, read from the store at the moment it is made.
struct SessionRowModel {
    AgentSession session;
    QString displayName;
    AgentProcessStatus status;
    // The colour of the session's agent; none for a session whose agent is not loaded.
    std::optional<AgentColor> agentColor;
    // The row is the active pane's selection (the other pane's selection does not count).
    bool isSelected = false;
    bool showsUnreadDot = false;
    int backgroundTaskCount = 0;
    // The folder the session runs in, else its agent's; none without either.
    std::optional<QString> folder;
    std::optional<QString> lastPrompt;
    QDateTime activityTime;
    // The session's place among all open sessions, shown only for the first nine.
    std::optional<int> shortcutNumber;

    static SessionRowModel make(const AgentSession& session, const SessionTabsState& tabs, const SessionProcesses& processes,
                                const PanesState& panes, const Catalogues& catalogues, const SessionActions& actions);

    // "/" and the folder's own name; empty without a folder.
    QString folderLabel() const;
    // The words of the status line: "Creating..." for a creation session, the background-task count
    // while there is one, else the status word.
    QString statusLineText(const L10n& l10n) const;
    bool operator==(const SessionRowModel& other) const;
};
