/*
 * Builds the file tree's context menus and carries out what their items ask for. Each action
 * captures the Store by value; as that struct holds only references, the copy reaches the same
 * objects, which must outlive the menu. Targets, paste folder and enabled states are settled while
 * the menu is built, whereas paths are joined and the trash question is asked on the click. The
 * menus belong to the `parent` passed in, and showing them is left to the caller.
 */
#include "FileTreeMenus.h"

#include "controls/DialogButtons.h"
#include "EditorPreferences.h"
#include "controls/FileManagerReveal.h"
#include "FileTreeActions.h"
#include "FileTreeState.h"
#include "theme/SymbolIcon.h"
#include "FileOperations.h"
#include "NativeFileNames.h"
#include "WorkspaceScope.h"
#include "alerts/AlertBox.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>

namespace {

using Nodes = QList<std::shared_ptr<FileNode>>;

// Cleaning drops a trailing slash and doubled separators, so these paths have the same form as the
// cleaned project root that joinedPaths compares them with.
QString plainPath(const std::shared_ptr<FileNode>& node)
{
    return QDir::cleanPath(node->url.toLocalFile());
}

void addPasteItem(QMenu* menu, const FileTreeMenus::Store& state, const L10n& l10n, const QString& folder)
{
    QAction* paste = menu->addAction(SymbolIcon::get(QStringLiteral("doc.on.clipboard")), l10n.text(QStringLiteral("Paste"), QStringLiteral("ペースト")));
    // The clipboard is looked at once, here; a menu kept open does not follow later changes to it.
    paste->setEnabled(!state.fileActions.clipboardFileURLs().isEmpty());
    QObject::connect(paste, &QAction::triggered, menu, [state, folder] { state.fileActions.pasteFileNodes(folder); });
}

// `folder` is handed to the prompts as it is, and is null when the tree's background was clicked.
void addCreationItems(QMenu* menu, const FileTreeMenus::Store& state, const L10n& l10n, const std::shared_ptr<FileNode>& folder)
{
    QObject::connect(menu->addAction(SymbolIcon::get(QStringLiteral("doc.badge.plus")), l10n.text(QStringLiteral("New File"), QStringLiteral("新規ファイル"))),
                     &QAction::triggered, menu, [state, folder] { state.files.promptCreateFile(folder); });
    QObject::connect(menu->addAction(SymbolIcon::get(QStringLiteral("folder.badge.plus")), l10n.text(QStringLiteral("New Folder"), QStringLiteral("新規フォルダ"))),
                     &QAction::triggered, menu, [state, folder] { state.files.promptCreateDirectory(folder); });
}

void copyText(const QString& text)
{
    QApplication::clipboard()->setText(text);
}

// Asks before the items go to the trash; Cancel is the default.
void confirmAndTrash(const FileTreeMenus::Store& state, const Nodes& nodes, const L10n& l10n, QWidget* parent)
{
    if (nodes.isEmpty())
        return;
    QMessageBox box(QMessageBox::Warning, l10n.text(QStringLiteral("Move to Trash?"), QStringLiteral("ゴミ箱に入れますか？")),
                    l10n.text(QStringLiteral("Move to Trash?"), QStringLiteral("ゴミ箱に入れますか？")), QMessageBox::NoButton, parent);
    // File names may hold characters that read as markup; plain text shows them literally.
    box.setTextFormat(Qt::PlainText);
    // One item is named in the question, several are only counted: the int argument picks the
    // other overload.
    AlertBox::setMessage(&box, nodes.size() == 1 ? l10n.moveToTrashConfirmMessage(NativeFileNames::shown(nodes.first()->name))
                                                 : l10n.moveToTrashConfirmMessage(int(nodes.size())));
    QPushButton* trash = box.addButton(l10n.text(QStringLiteral("Move to Trash"), QStringLiteral("ゴミ箱に入れる")), QMessageBox::DestructiveRole);
    DialogButtons::addSafeCancel(box, l10n);
    box.exec();
    // Only a click on the trash button itself goes on; Cancel, Escape and closing the box all
    // leave the items alone.
    if (box.clickedButton() == trash)
        state.fileActions.trashFileNodes(nodes);
}

}  // namespace

QString FileTreeMenus::joinedPaths(const Store& state, const Nodes& nodes, bool relative)
{
    QStringList paths;
    const ProjectSelection& scope = state.workspace.projectSelection();
    // An empty root stands for a scope that is not one project, and makes every path below come
    // out in full.
    QString root = scope.isProject() ? QDir::cleanPath(scope.project()->folderPath()) : QString();
    for (const auto& node : nodes) {
        const QString full = plainPath(node);
        if (!relative || root.isEmpty() || !full.startsWith(root)) {
            paths.append(full);
            continue;
        }
        QString rest = full.mid(root.size());
        // With root "/home/u/app", "/home/u/app/src/a.cpp" leaves "/src/a.cpp", and dropping the
        // slash gives "src/a.cpp". A root of "/" already took the slash with it, so nothing more
        // is cut. The root folder's own path becomes an empty line.
        if (!root.endsWith(QLatin1Char('/')) && rest.startsWith(QLatin1Char('/')))
            rest = rest.mid(1);
        paths.append(rest);
    }
    return paths.join(QLatin1Char('\n'));
}

QMenu* FileTreeMenus::forNode(const FileTreeMenus::Store& state, const std::shared_ptr<FileNode>& node, const L10n& l10n, QWidget* parent)
{
    auto* menu = new QMenu(parent);
    const Nodes targets = state.fileTree.actionTargets(node);
    const bool projectScope = state.workspace.projectSelection().isProject();
    // The lambdas capture this reference by reference, which binds them to the object itself and
    // not to the local name, so they stay valid after the function returns.
    FileTreeActions& actions = state.fileActions;
    const auto add = [menu](const char* symbol, const QString& text, std::function<void()> action) {
        QAction* item = menu->addAction(SymbolIcon::get(QString::fromLatin1(symbol)), text);
        // With the menu as context, the connection goes when the menu does. The menu is in turn a
        // child of `parent`, so the raw `parent` pointer held by the trash actions is not used
        // after that widget is gone.
        QObject::connect(item, &QAction::triggered, menu, std::move(action));
        return item;
    };
    // Several targets get a menu of their own, without Paste, Rename, opening or creation, which
    // work on a single item or folder.
    if (targets.size() >= 2) {
        const int count = int(targets.size());
        add("doc.on.doc", l10n.copyItems(count), [&actions, targets] { actions.copyFileNodes(targets); });
        add("scissors", l10n.cutItems(count), [&actions, targets] { actions.cutFileNodes(targets); });
        menu->addSeparator();
        add("doc.on.clipboard", l10n.copyPaths(count), [state, targets] { copyText(joinedPaths(state, targets, false)); });
        // Offered only in a project scope, since without a root joinedPaths would return the same
        // full paths as the item above.
        if (projectScope)
            add("doc.on.clipboard.fill", l10n.copyRelativePaths(count), [state, targets] { copyText(joinedPaths(state, targets, true)); });
        menu->addSeparator();
        add("folder", l10n.showItemsInFileManager(count), [targets] {
            for (const auto& target : targets)
                FileManagerReveal::reveal(plainPath(target));
        });
        menu->addSeparator();
        // `l10n` is copied into the action because the question's texts are looked up at the
        // click, when the caller's object may be gone.
        add("trash", l10n.moveToTrashItems(count), [state, targets, l10n, parent] { confirmAndTrash(state, targets, l10n, parent); });
        return menu;
    }
    add("doc.on.doc", l10n.text(QStringLiteral("Copy"), QStringLiteral("コピー")), [&actions, node] { actions.copyFileNodes({node}); });
    add("scissors", l10n.text(QStringLiteral("Cut"), QStringLiteral("カット")), [&actions, node] { actions.cutFileNodes({node}); });
    // Pastes into a folder itself, but beside a file: for "/a/b.txt" the target is "/a".
    addPasteItem(menu, state, l10n, node->isDirectory ? plainPath(node) : QFileInfo(plainPath(node)).path());
    menu->addSeparator();
    add("doc.on.clipboard", l10n.text(QStringLiteral("Copy Path"), QStringLiteral("パスをコピー")),
        [state, node] { copyText(joinedPaths(state, {node}, false)); });
    if (projectScope) {
        add("doc.on.clipboard.fill", l10n.text(QStringLiteral("Copy Relative Path"), QStringLiteral("相対パスをコピー")),
            [state, node] { copyText(joinedPaths(state, {node}, true)); });
    }
    menu->addSeparator();
    add("folder", l10n.text(QStringLiteral("Show in File Manager"), QStringLiteral("ファイルマネージャで表示")), [node] { FileManagerReveal::reveal(plainPath(node)); });
    if (!node->isDirectory) {
        add("arrow.up.right.square", l10n.text(QStringLiteral("Open with Default App"), QStringLiteral("デフォルトアプリで開く")), [state, node] {
            // When opening reports failure, the file is shown in the file manager instead, so the
            // click still has an effect.
            if (!state.preferences.openInDefaultApp(plainPath(node)))
                FileManagerReveal::reveal(plainPath(node));
        });
    } else {
        menu->addSeparator();
        addCreationItems(menu, state, l10n, node);
    }
    menu->addSeparator();
    add("pencil", l10n.text(QStringLiteral("Rename"), QStringLiteral("名前を変更")), [state, node] { state.fileTree.beginRename(node); });
    add("trash", l10n.text(QStringLiteral("Move to Trash"), QStringLiteral("ゴミ箱に入れる")),
        [state, node, l10n, parent] { confirmAndTrash(state, {node}, l10n, parent); });
    return menu;
}

QMenu* FileTreeMenus::forBackground(const FileTreeMenus::Store& state, const L10n& l10n, QWidget* parent)
{
    auto* menu = new QMenu(parent);
    // The null folder names no row as the place for the new item, while Paste below gets the root
    // folder's path as read now.
    addCreationItems(menu, state, l10n, nullptr);
    menu->addSeparator();
    addPasteItem(menu, state, l10n, state.fileActions.rootFolder());
    return menu;
}
