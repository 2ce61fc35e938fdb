/*
 * Fills an agent's context menu with entries that depend on the agent, its open sessions and the
 * selected project. Those conditions are tested once, while the menu is built; the work happens
 * later, when an action fires and calls the launcher, the session actions or the catalogue.
 * Deleting is just handed to the sidebar state. The caller supplies the folder chooser, so
 * populate itself opens no dialog.
 */
#include "AgentContextMenu.h"

#include "AgentCatalog.h"
#include "window/AppCommands.h"
#include "AppState.h"
#include "controls/CLIProviderLabel.h"
#include "window/CommandKeys.h"
#include "SidebarState.h"
#include "Catalogues.h"
#include "SessionActions.h"
#include "SessionLauncher.h"
#include "WorkspaceScope.h"

#include <QDir>
#include <QFileDialog>
#include <QMenu>
#include <QPointer>

// `commands` may be null, and the texts are then built without a command's action. chooseFolder
// must be callable, since "Other Project..." calls it unchecked.
void AgentContextMenu::populate(QMenu& menu, const Agent& agent, AppState& state, SidebarState& sidebar,
                                const L10n& l10n, const AppCommands* commands, FolderChooser chooseFolder)
{
    // The actions hold copies: the row that opened the menu may be rebuilt before one is chosen.
    menu.addAction(CommandKeys::menuText(l10n.text(QStringLiteral("Start"), QStringLiteral("開始")),
                                         commands ? commands->startAgentAction() : nullptr),
                   &state, [&state, agent] { state.launcher().startAgent(agent); });
    // A manual agent runs its own command line, whichever tool is named.
    if (state.launcher().availableCLIProviders().size() >= 2 && !agent.rawCommand) {
        // Offers the tool that is not the default: Claude gives Codex, and any other default gives
        // Claude.
        const CLIProviderType other =
            agent.defaultProvider == CLIProviderType::Claude ? CLIProviderType::Codex : CLIProviderType::Claude;
        menu.addAction(QStringLiteral("Start with ") + CLIProviderLabel::text(other), &state,
                       [&state, agent, other] { state.launcher().startAgent(agent, other); });
    }
    // A chat runs the claude tool in print mode; an agent with its own command line has no such mode.
    if (!agent.rawCommand)
        menu.addAction(l10n.text(QStringLiteral("Open as Chat"), QStringLiteral("チャットとして開く")), &state,
                       [&state, agent] { state.launcher().startAgentChat(agent); });
    // The count is taken now, so "Close All (3)" keeps its number while the menu is open; with no
    // sessions, neither this entry nor Restart appears.
    const int tabs = state.sessionActions().sessionCount(agent.id);
    if (tabs > 0) {
        menu.addAction(l10n.text(QStringLiteral("Close All"), QStringLiteral("すべて閉じる"))
                           + QStringLiteral(" (%1)").arg(tabs),
                       &state, [&state, id = agent.id] { state.sessionActions().closeAllSessions(id); });
        menu.addAction(QStringLiteral("Restart"), &state, [&state, agent] { state.launcher().restartAgent(agent); });
    }
    menu.addSeparator();

    QMenu* duplicate = menu.addMenu(CommandKeys::menuText(l10n.text(QStringLiteral("Duplicate"), QStringLiteral("複製")),
                                                          commands ? commands->duplicateAction() : nullptr));
    duplicate->addAction(l10n.text(QStringLiteral("User (Global)"), QStringLiteral("ユーザー（グローバル）")), &state,
                         [&state, agent] {
                             state.catalogues().agentCatalog().duplicateAgent(agent, AgentCatalog::agentsFolder(QDir::homePath()));
                         });
    if (const std::optional<Project>& project = state.scope().projectSelection().project()) {
        // Menu texts take "&" as a mnemonic marker; a project name shows it as typed.
        QString projectName = project->name;
        // A project named "R&D" becomes "R&&D" here, which the menu shows as "R&D".
        projectName.replace(QLatin1Char('&'), QStringLiteral("&&"));
        // The folder path is copied into the action, so the copy goes to the project named in the
        // entry even if the selection changes meanwhile.
        duplicate->addAction(QStringLiteral("Project (%1)").arg(projectName), &state,
                             [&state, agent, folder = project->folderPath()] {
                                 state.catalogues().agentCatalog().duplicateAgent(agent, AgentCatalog::agentsFolder(folder));
                             });
    }
    duplicate->addAction(QStringLiteral("Other Project..."), &state, [&state, agent, chooseFolder] {
        const QString folder = chooseFolder();
        // An empty path means that no folder was chosen, and nothing is duplicated.
        if (!folder.isEmpty())
            state.catalogues().agentCatalog().duplicateAgent(agent, AgentCatalog::agentsFolder(folder));
    });
    menu.addSeparator();

    menu.addAction(l10n.text(QStringLiteral("Delete"), QStringLiteral("削除")), &sidebar,
                   [&sidebar, agent] { sidebar.setAgentToDelete(agent); });
}

AgentContextMenu::FolderChooser AgentContextMenu::folderDialog(QWidget* parent)
{
    // The QPointer turns null if the parent is destroyed before the chooser is called, and the
    // dialog then opens without a parent. Cancelling returns an empty string, which populate takes
    // as no choice.
    return [window = QPointer<QWidget>(parent)] {
        return QFileDialog::getExistingDirectory(window, QStringLiteral("Select project directory to duplicate agent into"));
    };
}
