#pragma once

#include "L10n.h"

class QMenu;
class SidebarState;

// The items of the Agents tab's new-agent menus. "Create Manually" opens the new-agent sheet.
class AgentCreationMenu {
public:
    static void populate(QMenu& menu, SidebarState& sidebar, const L10n& l10n);
};
