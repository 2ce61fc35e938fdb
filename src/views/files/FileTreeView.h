#pragma once

#include "FileTreeMenus.h"

#include <QPointer>
#include <QTreeView>

#include <memory>
#include <optional>

class EditorPreferences;
class FileOperations;
class FileTabsState;
class FileTreeActions;
class FileTreeState;
class PanesState;
class WorkspaceScope;
class FileTreeModel;
class FileTreeRowDelegate;
struct FileNode;

// The sidebar's Files tab: the file tree of the workspace scope. A click selects (Shift for a range,
// Ctrl to toggle) and a plain click opens a file or opens and closes a folder; Ctrl+C, Ctrl+X, Ctrl+V
// and F2 act on the selection while the tree has the focus; rows are dragged to folders, to the tree's
// background or onto terminals, and files dropped from outside are copied in. Each row and the
// background have a context menu.
class FileTreeView : public QTreeView {
    Q_OBJECT

public:
    // The store's objects it shows and calls.
    struct Store {
        FileTreeState& fileTree;
        FileTreeActions& fileActions;
        FileTabsState& fileTabs;
        PanesState& panes;
        FileOperations& files;
        WorkspaceScope& workspace;
        EditorPreferences& preferences;
    };

    explicit FileTreeView(const Store& state, QWidget* parent = nullptr);

    // The node shown at a viewport position; none on the background.
    std::shared_ptr<FileNode> nodeAt(const QPoint& viewportPosition) const;

protected:
    // The store's selection, as Qt asks for it before it starts a drag from the pressed row.
    QModelIndexList selectedIndexes() const override;
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void startDrag(Qt::DropActions supportedActions) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    FileTreeMenus::Store menuStore() const;
    // A click on the row: selects (Shift for a range, Ctrl to toggle); a plain click opens a file or
    // opens and closes a folder.
    void click(const std::shared_ptr<FileNode>& node, Qt::KeyboardModifiers modifiers);
    // Opens the rows from `first` to `last` (all of them with -1) of the parent that the nodes say are
    // open, and theirs below.
    void syncExpansion(const QModelIndex& parent, int first = 0, int last = -1);
    void followExpanded(const std::shared_ptr<FileNode>& node);
    void followRenaming();
    void commitRename(QWidget* editor);
    // Copy, Cut, Paste and F2 of the keyboard; false when the key is not the tree's (or disabled).
    bool handleCommandKey(QKeyEvent* event);
    // Where a drop at the position goes: a folder row's folder, a file row's folder, none on the
    // background.
    std::optional<QString> dropFolder(const QPoint& viewportPosition) const;
    // The row a drag hovers over, or with none and `overTree`, the tree's background.
    void setDropTarget(const std::shared_ptr<FileNode>& node, bool overTree = false);

    Store m_state;
    FileTreeModel* m_model;
    FileTreeRowDelegate* m_delegate;
    std::shared_ptr<FileNode> m_dropTarget;
    // The row at the top of the view while the rest of the root's listing comes in.
    std::shared_ptr<FileNode> m_topRowBeforeRest;
    // The row the last press landed on, where a drag starts.
    std::shared_ptr<FileNode> m_pressedNode;
    bool m_backgroundDropTarget = false;
    // The window whose activation lists the open folders again.
    QPointer<QWidget> m_activationWatched;
    // The press's plain click is due at the release, unless a drag starts first.
    bool m_clickOnRelease = false;
};
