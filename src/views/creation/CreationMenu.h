#pragma once

#include "CreationType.h"
#include "L10n.h"

class QMenu;
class SidebarState;

// The items of the Agents and Skills tabs' new-item menus: "Create with AI" opens the AI-assisted
// creation sheet for the kind, "Create Manually" the kind's own form.
class CreationMenu {
public:
    static void populate(QMenu& menu, SidebarState& sidebar, CreationType kind, const L10n& l10n);
};
