#pragma once

#include "L10n.h"
#include "Skill.h"

#include <QString>

#include <functional>

class AppCommands;
class Catalogues;
class WorkspaceScope;
class QMenu;
class QWidget;
class SidebarState;

// The context menu of a skill's row in the Skills tab: copy it into the user's skills, the workspace's
// project or any folder, show its folder, and delete it after a confirmation the sidebar asks for.
class SkillContextMenu {
public:
    // The project folder a copy goes into, asked of the user for "Other Project..."; empty when the user
    // cancels.
    using FolderChooser = std::function<QString()>;

    // `commands` gives the key texts; without it no keys are shown.
    static void populate(QMenu& menu, const Skill& skill, WorkspaceScope& scope, Catalogues& catalogues,
                         SidebarState& sidebar, const L10n& l10n,
                         const AppCommands* commands, FolderChooser chooseFolder);

    // The folder picker of "Other Project...": a modal folder dialog over `parent`.
    static FolderChooser folderDialog(QWidget* parent);
};
