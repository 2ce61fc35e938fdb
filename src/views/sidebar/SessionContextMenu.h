#pragma once

#include "AgentSession.h"
#include "L10n.h"

class AppState;
class QMenu;
class SidebarState;

// The items of an open session's context menu in the sidebar, each acting on that session.
class SessionContextMenu {
public:
    static void populate(QMenu& menu, const AgentSession& session, AppState& state, SidebarState& sidebar,
                         const L10n& l10n);
};
