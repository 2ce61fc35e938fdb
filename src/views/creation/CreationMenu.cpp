/*
 * Fills a menu with two actions that only set state on the sidebar; nothing is opened here.
 */
#include "creation/CreationMenu.h"

#include "lists/SidebarState.h"
#include "theme/SymbolIcon.h"

#include <QMenu>

void CreationMenu::populate(QMenu& menu, SidebarState& sidebar, CreationType kind, const L10n& l10n)
{
    // The sidebar is also the connection's context, so the action does nothing once it is
    // destroyed. The kind is captured by value because the action fires after this call has
    // returned.
    menu.addAction(SymbolIcon::get(QStringLiteral("sparkles")),
                   l10n.text(QStringLiteral("Create with AI"), QStringLiteral("AIで作成")), &sidebar,
                   [&sidebar, kind] { sidebar.setAICreationKind(kind); });
    menu.addAction(SymbolIcon::get(QStringLiteral("square.and.pencil")),
                   l10n.text(QStringLiteral("Create Manually"), QStringLiteral("手動で作成")), &sidebar,
                   [&sidebar, kind] {
                       if (kind == CreationType::Agent)
                           sidebar.setShowingNewAgent(true);
                       else
                           sidebar.setShowingNewSkill(true);
                   });
}
