/*
 * Fills a menu with the entries that apply to one session at the moment it opens. Conditions are
 * asked of the session, the processes, the tabs and the launcher while the menu is built, and are
 * not asked again when an entry is chosen. Each entry forwards to the sidebar, the launcher or the
 * session actions, mostly by session id, so nothing is carried out here.
 */
#include "sessions/SessionContextMenu.h"

#include "SessionProcesses.h"
#include "commands/AppCommands.h"
#include "SessionTabsState.h"
#include "controls/CLIProviderLabel.h"
#include "commands/CommandKeys.h"
#include "language/MenuText.h"
#include "lists/SidebarState.h"
#include "SessionActions.h"
#include "SessionLauncher.h"

#include <QMenu>

void SessionContextMenu::populate(QMenu& menu, const AgentSession& session, SessionProcesses& processes,
                                  SessionTabsState& tabs, SessionLauncher& launcher, SessionActions& actions,
                                  SidebarState& sidebar,
                                  const L10n& l10n, const AppCommands* commands)
{
    // The actions hold copies: the row that opened the menu may be gone when one is chosen.
    const QUuid id = session.id;
    if (!session.isCreationSession) {
        // The object passed before the lambda is the connection's context: if it is destroyed, the
        // connection goes with it, so the captured reference is not used after that. The other
        // entries follow the same pattern.
        menu.addAction(l10n.text(QStringLiteral("Rename"), QStringLiteral("名前を変更")), &sidebar,
                       [&sidebar, session] { sidebar.beginSessionRename(session); });
    }
    // The window has no resume command, so this entry shows no keys.
    if (!processes.isRunning(id) && launcher.canResumeSession(id)) {
        menu.addAction(l10n.text(QStringLiteral("Resume"), QStringLiteral("再開")), &launcher,
                       [&launcher, id] { launcher.resumeSession(id); });
    }
    if (launcher.canForkSession(id)) {
        menu.addAction(l10n.text(QStringLiteral("Fork"), QStringLiteral("分岐")), &launcher,
                       [&launcher, id] { launcher.forkSession(id); });
    }
    // Without another active session there is nobody to share with, so the submenu is left out
    // rather than shown empty.
    const QList<AgentSession> targets = tabs.otherActiveSessions(id);
    if (!targets.isEmpty()) {
        QMenu* share = menu.addMenu(l10n.text(QStringLiteral("Share Context"), QStringLiteral("コンテキストを共有")));
        const QStringList labels = shareTargetLabels(targets);
        // Labels and targets run in parallel, one label for each target in the same order, so one
        // index serves both.
        for (int index = 0; index < targets.size(); ++index) {
            share->addAction(MenuText::literal(labels.at(index)), &actions,
                             [&actions, id, to = targets.at(index).id] { actions.shareContext(id, to); });
        }
    }
    // No provider is named here, whereas the "New Session With" entries call the same method with
    // the one picked.
    if (!session.isCreationSession) {
        menu.addAction(CommandKeys::menuText(l10n.text(QStringLiteral("Duplicate"), QStringLiteral("複製")),
                                             commands ? commands->duplicateAction() : nullptr),
                       &launcher, [&launcher, id] { launcher.duplicateSession(id, std::nullopt); });
    }
    if (launcher.providerSwitchableAgent(id)) {
        QMenu* providers =
            menu.addMenu(l10n.text(QStringLiteral("New Session With"), QStringLiteral("新しいセッションを起動")));
        // The session's present provider is marked but stays selectable, which starts another
        // session with the same tool.
        for (const CLIProviderType provider : launcher.availableCLIProviders()) {
            QString label = CLIProviderLabel::text(provider);
            if (provider == session.cliProviderType)
                label += QStringLiteral(" (") + l10n.text(QStringLiteral("current"), QStringLiteral("現在")) + QLatin1Char(')');
            providers->addAction(label, &launcher, [&launcher, id, provider] { launcher.duplicateSession(id, provider); });
        }
    }
    // Sessions started without an agent definition carry their own id as the agent's.
    if (!session.shellType && session.agentId == session.id) {
        menu.addAction(l10n.text(QStringLiteral("Save as Preset..."), QStringLiteral("プリセットとして保存...")),
                       &sidebar, [&sidebar, session] {
                           // Nothing is saved yet: the session is handed to the sidebar's sheet
                           // configuration, and the copy in the lambda keeps it valid until then.
                           PresetSheetConfig<SessionPreset> config;
                           config.saveFromSession = session;
                           sidebar.setSessionPresetSheetConfig(config);
                       });
    }
    // This entry has no condition, so the menu is not empty for any session.
    menu.addAction(CommandKeys::menuText(l10n.text(QStringLiteral("Close"), QStringLiteral("閉じる")),
                                         commands ? commands->closeTabAction() : nullptr),
                   &actions, [&actions, id] { actions.closeTab(id); });
}

// Compares each target with the whole list, by agent id and not by name. For targets running
// agents X, Y, X the labels are "X #1", "Y", "X #2".
QStringList SessionContextMenu::shareTargetLabels(const QList<AgentSession>& targets)
{
    QStringList labels;
    for (const AgentSession& target : targets) {
        int sameAgent = 0;
        int position = 0;
        for (const AgentSession& other : targets) {
            if (other.agentId != target.agentId)
                continue;
            ++sameAgent;
            // The position is noted when the target meets itself, but counting goes on to the end.
            // The first X above has position 1 at that point and learns only later that a second
            // one exists, which is what earns it a number.
            if (other.id == target.id)
                position = sameAgent;
        }
        labels.append(sameAgent >= 2 ? target.agentName + QStringLiteral(" #") + QString::number(position)
                                     : target.agentName);
    }
    return labels;
}
