/*
 * Fills a menu with actions for one skill: three ways to duplicate it, showing its folder, and
 * asking for its deletion. Project and folder paths are worked out while the menu is built, except
 * for the other project, whose folder is asked for when that item is chosen.
 */
#include "skills/SkillContextMenu.h"

#include "commands/AppCommands.h"
#include "commands/CommandKeys.h"
#include "language/MenuText.h"
#include "controls/FileManagerReveal.h"
#include "lists/SidebarState.h"
#include "Catalogues.h"
#include "WorkspaceScope.h"

#include <QFileDialog>
#include <QMenu>
#include <QPointer>

void SkillContextMenu::populate(QMenu& menu, const Skill& skill, WorkspaceScope& scope, Catalogues& catalogues,
                                SidebarState& sidebar,
                                const L10n& l10n, const AppCommands* commands, FolderChooser chooseFolder)
{
    // The actions hold copies: the row may be gone when one is chosen.
    // The key only names the window's Duplicate command; the item itself binds none.
    QMenu* duplicate = menu.addMenu(CommandKeys::menuText(
        l10n.text(QStringLiteral("Duplicate"), QStringLiteral("複製")), commands ? commands->duplicateAction() : nullptr));
    // Passing the catalogues as context disconnects the action if they are destroyed, so the
    // captured reference is not used afterwards.
    duplicate->addAction(l10n.text(QStringLiteral("User (Global)"), QStringLiteral("ユーザー（グローバル）")), &catalogues,
                         [&catalogues, skill] {
                             catalogues.duplicateSkill(skill, Catalogues::userSkillsFolder());
                         });
    // The target folder is fixed now; selecting another project while the menu is open does not
    // redirect the copy.
    if (const std::optional<Project>& project = scope.projectSelection().project()) {
        const QString folder = Catalogues::projectSkillsFolder(project->folderPath());
        duplicate->addAction(QStringLiteral("Project (%1)").arg(MenuText::literal(project->name)), &catalogues,
                             [&catalogues, skill, folder] { catalogues.duplicateSkill(skill, folder); });
    }
    // chooseFolder must hold a callable, since calling an empty std::function throws. An empty
    // answer copies nothing.
    duplicate->addAction(QStringLiteral("Other Project..."), &catalogues, [&catalogues, skill, chooseFolder] {
        const QString folder = chooseFolder();
        if (!folder.isEmpty())
            catalogues.duplicateSkill(skill, Catalogues::projectSkillsFolder(folder));
    });
    menu.addSeparator();
    // A skill without a file has no folder to show, so the item and its separator are both left
    // out.
    if (!skill.filePath.isEmpty()) {
        menu.addAction(l10n.text(QStringLiteral("Show in Files"), QStringLiteral("ファイルで表示")), &catalogues,
                       [folder = skill.folderPath()] { FileManagerReveal::reveal(folder); });
        menu.addSeparator();
    }
    // Nothing is deleted here: the skill is only handed to the sidebar state.
    menu.addAction(l10n.text(QStringLiteral("Delete"), QStringLiteral("削除")), &sidebar,
                   [&sidebar, skill] { sidebar.setSkillToDelete(skill); });
}

SkillContextMenu::FolderChooser SkillContextMenu::folderDialog(QWidget* parent)
{
    // The QPointer turns null if the window is destroyed before the item is chosen, and the dialog
    // then opens without a parent.
    return [window = QPointer<QWidget>(parent)] {
        return QFileDialog::getExistingDirectory(window, QStringLiteral("Select project directory to duplicate skill into"));
    };
}
