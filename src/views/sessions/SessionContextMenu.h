#pragma once

#include "AgentSession.h"
#include "L10n.h"

#include <QList>
#include <QStringList>

class AppCommands;
class SessionActions;
class SessionLauncher;
class SessionProcesses;
class SessionTabsState;
class QMenu;
class SidebarState;

// The context menu of an open session's row in the sidebar: everything that can be done with that one
// session, each entry shown only when it applies (never disabled). Where the window has a command for
// the same action, the entry shows that command's keys but binds none itself.
class SessionContextMenu {
public:
    // `commands` gives the key texts; without it no keys are shown.
    static void populate(QMenu& menu, const AgentSession& session, SessionProcesses& processes, SessionTabsState& tabs, SessionLauncher& launcher, SessionActions& actions,
                         SidebarState& sidebar,
                         const L10n& l10n, const AppCommands* commands);

    // The names the "Share Context" entries show for `targets`, in their order: the agent's name, with
    // " #n" when more of the listed targets run the same agent (counted among the listed ones only).
    static QStringList shareTargetLabels(const QList<AgentSession>& targets);
};
