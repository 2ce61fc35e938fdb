#include "SessionContextMenu.h"

#include "AppState.h"
#include "SidebarState.h"

#include <QMenu>

void SessionContextMenu::populate(QMenu& menu, const AgentSession& session, AppState& state, SidebarState& sidebar,
                                  const L10n& l10n)
{
    // The actions hold copies: the row that opened the menu may be gone when one is chosen.
    if (!session.isCreationSession) {
        menu.addAction(l10n.text(QStringLiteral("Rename"), QStringLiteral("名前を変更")), &sidebar,
                       [&sidebar, session] { sidebar.beginSessionRename(session); });
    }
    const QUuid sessionId = session.id;
    menu.addAction(l10n.text(QStringLiteral("Close"), QStringLiteral("閉じる")), &state,
                   [&state, sessionId] { state.closeTab(sessionId); });
}
