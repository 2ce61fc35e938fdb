#pragma once

#include "Agent.h"
#include "L10n.h"

#include <QString>

#include <functional>

class AppCommands;
class Catalogues;
class SessionActions;
class SessionLauncher;
class WorkspaceScope;
class QMenu;
class QWidget;
class SidebarState;

// The context menu of an agent's row in the Agents tab: start it (also with the other agent tool),
// close or restart its tabs while it has any, copy it into the user's catalogue, the workspace's
// project or any folder, and delete it after a confirmation. Entries that do not apply are left out.
class AgentContextMenu {
public:
    // The folder a copy goes into, asked of the user when "Other Project..." is chosen; empty when the
    // user cancels.
    using FolderChooser = std::function<QString()>;

    // `commands` gives the key texts; without it no keys are shown.
    static void populate(QMenu& menu, const Agent& agent, WorkspaceScope& scope, Catalogues& catalogues,
                         SessionLauncher& launcher, SessionActions& actions, SidebarState& sidebar, const L10n& l10n,
                         const AppCommands* commands, FolderChooser chooseFolder);

    // The folder picker of "Other Project...": a modal folder dialog over `parent`.
    static FolderChooser folderDialog(QWidget* parent);
};
