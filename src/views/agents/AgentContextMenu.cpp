/*
 * Fills a menu whose actions call the launcher, the session actions, the catalogues or the
 * sidebar's state directly. Which entries appear is decided once, while the menu is being filled,
 * from the agent, the available tools, the open sessions and the selected project. Later changes
 * do not alter an open menu.
 */
#include "agents/AgentContextMenu.h"

#include "commands/AppCommands.h"
#include "controls/CLIProviderLabel.h"
#include "commands/CommandKeys.h"
#include "language/MenuText.h"
#include "lists/SidebarState.h"
#include "Catalogues.h"
#include "SessionActions.h"
#include "SessionLauncher.h"
#include "WorkspaceScope.h"

#include <QFileDialog>
#include <QMenu>
#include <QPointer>

// `scope`, `l10n` and `commands` are read only during this call. The launcher, session actions,
// catalogues and sidebar state are kept by reference in the actions, each also as the context
// object of its own connection, so Qt drops the action's call if that object is destroyed first.
void AgentContextMenu::populate(QMenu& menu, const Agent& agent, WorkspaceScope& scope, Catalogues& catalogues,
                                SessionLauncher& launcher, SessionActions& actions, SidebarState& sidebar,
                                const L10n& l10n, const AppCommands* commands, FolderChooser chooseFolder)
{
    // The actions hold copies: the row that opened the menu may be rebuilt before one is chosen.
    menu.addAction(CommandKeys::menuText(l10n.text(QStringLiteral("Start"), QStringLiteral("開始")),
                                         commands ? commands->startAgentAction() : nullptr),
                   &launcher, [&launcher, agent] { launcher.startAgent(agent); });
    // A manual agent runs its own command line, whichever tool is named.
    if (launcher.availableCLIProviders().size() >= 2 && !agent.rawCommand) {
        // The choice is relative to the agent's default: a Claude agent is offered Codex, and an
        // agent with another default is offered Claude.
        const CLIProviderType other =
            agent.defaultProvider == CLIProviderType::Claude ? CLIProviderType::Codex : CLIProviderType::Claude;
        menu.addAction(QStringLiteral("Start with ") + CLIProviderLabel::text(other), &launcher,
                       [&launcher, agent, other] { launcher.startAgent(agent, other); });
    }
    // A chat runs the claude tool in print mode; an agent with its own command line has no such mode.
    if (!agent.rawCommand)
        menu.addAction(l10n.text(QStringLiteral("Open as Chat"), QStringLiteral("チャットとして開く")), &launcher,
                       [&launcher, agent] { launcher.startAgentChat(agent); });
    // The count is read once for the label: with three sessions it says "Close All (3)", even if
    // one ends while the menu is open. The action passes on only the agent's id.
    const int tabs = actions.sessionCount(agent.id);
    if (tabs > 0) {
        menu.addAction(l10n.text(QStringLiteral("Close All"), QStringLiteral("すべて閉じる"))
                           + QStringLiteral(" (%1)").arg(tabs),
                       &actions, [&actions, id = agent.id] { actions.closeAllSessions(id); });
        menu.addAction(QStringLiteral("Restart"), &launcher, [&launcher, agent] { launcher.restartAgent(agent); });
    }
    menu.addSeparator();

    QMenu* duplicate = menu.addMenu(CommandKeys::menuText(l10n.text(QStringLiteral("Duplicate"), QStringLiteral("複製")),
                                                          commands ? commands->duplicateAction() : nullptr));
    duplicate->addAction(l10n.text(QStringLiteral("User (Global)"), QStringLiteral("ユーザー（グローバル）")), &catalogues,
                         [&catalogues, agent] {
                             catalogues.duplicateAgent(agent, Catalogues::userAgentsFolder());
                         });
    // The folder is copied now, so the agent goes to the project named in the entry even if the
    // workspace changes before it is chosen.
    if (const std::optional<Project>& project = scope.projectSelection().project()) {
        duplicate->addAction(QStringLiteral("Project (%1)").arg(MenuText::literal(project->name)), &catalogues,
                             [&catalogues, agent, folder = project->folderPath()] {
                                 catalogues.duplicateAgent(agent, Catalogues::projectAgentsFolder(folder));
                             });
    }
    // The chooser runs only when the entry is triggered. It must hold a callable, as calling an
    // empty std::function throws; an empty result copies nothing.
    duplicate->addAction(QStringLiteral("Other Project..."), &catalogues, [&catalogues, agent, chooseFolder] {
        const QString folder = chooseFolder();
        if (!folder.isEmpty())
            catalogues.duplicateAgent(agent, Catalogues::projectAgentsFolder(folder));
    });
    menu.addSeparator();

    // Nothing is deleted here: the agent is only recorded in the sidebar's state.
    menu.addAction(l10n.text(QStringLiteral("Delete"), QStringLiteral("削除")), &sidebar,
                   [&sidebar, agent] { sidebar.setAgentToDelete(agent); });
}

AgentContextMenu::FolderChooser AgentContextMenu::folderDialog(QWidget* parent)
{
    // The chooser may outlive the window. The QPointer then turns null and the dialog opens
    // without a parent.
    return [window = QPointer<QWidget>(parent)] {
        return QFileDialog::getExistingDirectory(window, QStringLiteral("Select project directory to duplicate agent into"));
    };
}
