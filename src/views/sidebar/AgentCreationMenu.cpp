/*
 * Adds the manual creation entry, which just sets a flag in the sidebar state and leaves showing
 * the form to others.
 */
#include "AgentCreationMenu.h"

#include "SidebarState.h"
#include "SymbolIcon.h"

#include <QMenu>

void AgentCreationMenu::populate(QMenu& menu, SidebarState& sidebar, const L10n& l10n)
{
    menu.addAction(SymbolIcon::get(QStringLiteral("square.and.pencil")),
                   l10n.text(QStringLiteral("Create Manually"), QStringLiteral("手動で作成")), &sidebar,
                   [&sidebar] { sidebar.setShowingNewAgent(true); });
}
