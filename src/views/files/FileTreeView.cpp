/*
 * Shows the file tree and turns mouse, keyboard and drag input into calls on the shared state and
 * the file actions. Selection, expansion, cut marks and the running rename live in that state, not
 * in the item view, whose own selection, edit triggers and expanding are switched off. Control
 * runs in a circle: input changes the state, the state's signals come back here, and the view then
 * repaints, expands a row or opens the rename field. A drag from the tree also keeps a record in
 * FileDragSession, which a drop here prefers to the URLs the drop event carries.
 */
#include "FileTreeView.h"

#include "FileTreeState.h"
#include "WorkspaceScope.h"
#include "EditorPreferences.h"
#include "PanesState.h"
#include "FileTabsState.h"
#include "FileDragSession.h"
#include "FileTreeActions.h"
#include "FileTreeMenus.h"
#include "FileTreeModel.h"
#include "FileTreeRowDelegate.h"
#include "language/L10nEnvironment.h"
#include "FileOperations.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDir>
#include <QDrag>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QScrollBar>

namespace {

// Ends the drag record at the next left press anywhere in the application.
class DragRecordClearMonitor : public QObject {
public:
    using QObject::QObject;

protected:
    // Installed on the application, so it sees the events of all its objects. The record is ended
    // through the event queue, after the press itself has been handled, and false lets the press
    // go on to its receiver.
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::MouseButtonPress && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
            QMetaObject::invokeMethod(qApp, [] { FileDragSession::end(); }, Qt::QueuedConnection);
        return false;
    }
};

// The modifiers must be Control alone, with the keypad flag disregarded: Ctrl+Shift+C is no match.
bool isCommandKey(const QKeyEvent* event, Qt::Key key)
{
    return event->key() == key && (event->modifiers() & ~Qt::KeypadModifier) == Qt::ControlModifier;
}

}  // namespace

// Switches off what the item view would do by itself, gives the delegate its view of the state,
// and connects the state's and the model's signals to the methods that follow them.
FileTreeView::FileTreeView(const Store& state, QWidget* parent)
    : QTreeView(parent), m_state(state), m_model(new FileTreeModel(state.fileTree, this))
{
    setModel(m_model);
    header()->hide();
    // The view measures one row and takes its height for all, which spares a large folder a size
    // hint per row.
    setUniformRowHeights(true);
    setIndentation(16);
    setItemsExpandable(false);
    setExpandsOnDoubleClick(false);
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setDragEnabled(true);
    setAcceptDrops(true);
    setDropIndicatorShown(false);
    setDragDropMode(QAbstractItemView::DragDrop);
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_MacShowFocusRect, false);

    FileTreeState& tree = state.fileTree;
    m_delegate = new FileTreeRowDelegate(
        [this](const QModelIndex& index) { return m_model->node(index); },
        [this](const std::shared_ptr<FileNode>& node) {
            FileTreeRowDelegate::RowState row;
            row.selected = m_state.fileTree.selectedNodeIds().contains(node->id);
            row.dropTarget = node == m_dropTarget;
            // The path is cleaned before the lookup, so a folder URL ending in a slash, /a/b/, is
            // looked up as /a/b.
            row.cut = m_state.fileTree.cutFileURLs().contains(QUrl::fromLocalFile(QDir::cleanPath(node->url.toLocalFile())));
            if (const std::optional<OpenFile> active = m_state.files.activeEditorFile())
                row.activeFile = active->url == node->url;
            return row;
        },
        this);
    setItemDelegate(m_delegate);

    // These changes are not model data, so no dataChanged comes for them. The delegate reads the
    // row state anew at each paint, and a repaint of the viewport is enough.
    const auto repaint = [this] { viewport()->update(); };
    connect(&tree, &FileTreeState::selectedNodeIdsChanged, this, repaint);
    connect(&tree, &FileTreeState::cutFileURLsChanged, this, repaint);
    connect(&state.fileTabs, &FileTabsState::openFilesChanged, this, repaint);
    connect(&state.panes, &PanesState::activePaneIdChanged, this, repaint);
    connect(&tree, &FileTreeState::nodeExpandedChanged, this, &FileTreeView::followExpanded);
    connect(&tree, &FileTreeState::renamingNodeIdChanged, this, &FileTreeView::followRenaming);
    // New rows arrive collapsed in the view: open those the nodes say are open.
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] { syncExpansion(QModelIndex()); });
    // The parent may have been opened before it had rows, so its own state is applied again; then
    // only the new rows are walked. New roots have no parent node and skip the first step.
    connect(m_model, &QAbstractItemModel::rowsInserted, this, [this](const QModelIndex& parent, int first, int last) {
        if (const auto node = m_model->node(parent))
            setExpanded(parent, node->isExpanded);
        syncExpansion(parent, first, last);
    });
    // The rest of a large root comes in above and below the first rows, and what changed on the disk
    // goes and comes anywhere: a view scrolled down keeps its top row in place, one at the top stays at
    // the top, where the listing's real first rows now are.
    connect(m_model, &FileTreeModel::rowsAboutToShift, this, [this] {
        m_topRowBeforeRest = verticalScrollBar()->value() > 0 ? m_model->node(indexAt(QPoint(0, 0))) : nullptr;
    });
    // The held node survives even if its row went in the change. It may now lie beyond the rows
    // fetched so far, so its rows are fetched before its index is asked for; a node no longer
    // listed gives an invalid index, on which scrollTo() does nothing. The exchange clears the
    // node for the next change.
    connect(m_model, &FileTreeModel::rowsShifted, this, [this] {
        if (const auto top = std::exchange(m_topRowBeforeRest, nullptr)) {
            m_model->fetchThrough(top);
            scrollTo(m_model->indexOf(top.get()), QAbstractItemView::PositionAtTop);
        }
    });
    connect(m_delegate, &QAbstractItemDelegate::commitData, this, &FileTreeView::commitRename);
    connect(m_delegate, &QAbstractItemDelegate::closeEditor, this, [this](QWidget*, QAbstractItemDelegate::EndEditHint hint) {
        // Escape drops the typed name; Return and leaving the field have committed it already.
        if (hint == QAbstractItemDelegate::RevertModelCache)
            m_state.fileTree.setRenamingNodeId(std::nullopt);
    });
    // Rows the model took in while it was constructed came before the connections above, so they
    // are opened here.
    syncExpansion(QModelIndex());
}

std::shared_ptr<FileNode> FileTreeView::nodeAt(const QPoint& viewportPosition) const
{
    return m_model->node(indexAt(viewportPosition));
}

FileTreeMenus::Store FileTreeView::menuStore() const
{
    return {m_state.fileTree, m_state.fileActions, m_state.files, m_state.workspace, m_state.preferences};
}

// Opens the rows from first to last, and below them, wherever the node says it is open. A negative
// last means up to the parent's last row: with 5 rows it becomes 4, with none it stays -1 and the
// loop does not run. The walk goes down only through open folders.
void FileTreeView::syncExpansion(const QModelIndex& parent, int first, int last)
{
    last = last < 0 ? m_model->rowCount(parent) - 1 : last;
    for (int row = first; row <= last; ++row) {
        const QModelIndex child = m_model->index(row, 0, parent);
        const auto node = m_model->node(child);
        if (node && node->isDirectory && node->isExpanded) {
            setExpanded(child, true);
            syncExpansion(child);
        }
    }
}

// A node without a row yet is passed over: the rowsInserted handler reads isExpanded when its row
// comes.
void FileTreeView::followExpanded(const std::shared_ptr<FileNode>& node)
{
    const QModelIndex index = m_model->indexOf(node.get());
    if (index.isValid())
        setExpanded(index, node->isExpanded);
}

// Opens the rename field when the state names a node and closes it when the state names none. The
// field is found again through the current index, which is why the renamed row is made current
// before editing starts.
void FileTreeView::followRenaming()
{
    const std::optional<QUuid> id = m_state.fileTree.renamingNodeId();
    if (!id) {
        if (QWidget* editor = indexWidget(currentIndex()))
            closeEditor(editor, QAbstractItemDelegate::NoHint);
        return;
    }
    const auto node = m_state.fileTree.findNodeById(*id);
    // The node may be listed but not yet a row; without this it would have no index to edit.
    m_model->fetchThrough(node);
    const QModelIndex index = node ? m_model->indexOf(node.get()) : QModelIndex();
    if (!index.isValid())
        return;
    scrollTo(index);
    setCurrentIndex(index);
    // AllEditTriggers forces the editor open although the view's edit triggers are set to none.
    edit(index, QAbstractItemView::AllEditTriggers, nullptr);
    if (auto* field = qobject_cast<QLineEdit*>(indexWidget(index))) {
        field->selectAll();
        // Return renames at once; the item view's own commit comes a turn of the event loop later
        // and then finds the rename done.
        connect(field, &QLineEdit::returnPressed, this, [this, field] { commitRename(field); });
    }
}

// Reached from Return and from the delegate's commitData, so one rename can arrive twice: once the
// state names no renaming node, the call does nothing. If the node has gone from the tree
// meanwhile, the rename is dropped.
void FileTreeView::commitRename(QWidget* editor)
{
    const std::optional<QUuid> id = m_state.fileTree.renamingNodeId();
    auto* field = qobject_cast<QLineEdit*>(editor);
    if (!id || !field)
        return;
    if (const auto node = m_state.fileTree.findNodeById(*id))
        m_state.fileActions.renameFileNode(node, field->text());
    else
        m_state.fileTree.setRenamingNodeId(std::nullopt);
}

// Does the drawing preparation once per process, at the first tree shown, and keeps the activation
// filter on the window the tree is now in. A tree moved to another window takes its filter off the
// old one, else activating that window would still reach it.
void FileTreeView::showEvent(QShowEvent* event)
{
    QTreeView::showEvent(event);
    static bool prepared = false;
    if (!std::exchange(prepared, true))
        FileTreeRowDelegate::prepare(palette(), devicePixelRatioF());
    // Qt tells the window, not the widgets in it, that it became active.
    if (m_activationWatched == window())
        return;
    if (m_activationWatched)
        m_activationWatched->removeEventFilter(this);
    m_activationWatched = window();
    m_activationWatched->installEventFilter(this);
}

// A hidden tree does not follow the disk on activation. The event is passed on to the base class
// and not swallowed here.
bool FileTreeView::eventFilter(QObject* watched, QEvent* event)
{
    // Back in the window, the user sees what agents and other programs changed meanwhile.
    if (watched == m_activationWatched && event->type() == QEvent::WindowActivate && isVisible())
        m_state.fileActions.followDisk();
    return QTreeView::eventFilter(watched, event);
}

// Accepting a ShortcutOverride makes Qt deliver the key as a normal key press, which then reaches
// handleCommandKey(). The keys are claimed only when there is something to act on: a selection for
// copy and cut, file URLs on the clipboard for paste, exactly one selected node for F2. Otherwise
// a shortcut of the window can still take them.
bool FileTreeView::event(QEvent* event)
{
    // The tree's own keys win over the window's shortcuts while it has the focus.
    if (event->type() == QEvent::ShortcutOverride) {
        auto* key = static_cast<QKeyEvent*>(event);
        const bool copy = isCommandKey(key, Qt::Key_C) || isCommandKey(key, Qt::Key_X);
        const bool paste = isCommandKey(key, Qt::Key_V);
        if ((copy && !m_state.fileTree.selectedNodeIds().isEmpty())
            || (paste && !m_state.fileActions.clipboardFileURLs().isEmpty())
            || (key->key() == Qt::Key_F2 && m_state.fileTree.selectedNodeIds().size() == 1)) {
            event->accept();
            return true;
        }
    }
    return QTreeView::event(event);
}

// Returns whether the key is used up. The conditions for copy, cut and paste match those in
// event(), so a key claimed there is handled here.
bool FileTreeView::handleCommandKey(QKeyEvent* event)
{
    FileTreeActions& actions = m_state.fileActions;
    const bool canCopy = !m_state.fileTree.selectedNodeIds().isEmpty();
    if (isCommandKey(event, Qt::Key_C) && canCopy) {
        actions.copyFileNodes(m_state.fileTree.selectedNodes());
        return true;
    }
    if (isCommandKey(event, Qt::Key_X) && canCopy) {
        actions.cutFileNodes(m_state.fileTree.selectedNodes());
        return true;
    }
    if (isCommandKey(event, Qt::Key_V) && !actions.clipboardFileURLs().isEmpty()) {
        // If the destination is not an existing folder nothing is pasted, yet the key still counts
        // as handled.
        const QString folder = actions.pasteDestination();
        if (QFileInfo(folder).isDir())
            actions.pasteFileNodes(folder);
        return true;
    }
    if (event->key() == Qt::Key_F2)
        return m_state.fileTree.beginRenameSelected();
    return false;
}

void FileTreeView::keyPressEvent(QKeyEvent* event)
{
    if (handleCommandKey(event)) {
        event->accept();
        return;
    }
    // No copying of row texts, no keyboard search jumping between rows: the keys go on to the window.
    if (event->matches(QKeySequence::Copy) || event->matches(QKeySequence::Cut) || event->matches(QKeySequence::Paste)) {
        event->ignore();
        return;
    }
    QTreeView::keyPressEvent(event);
}

void FileTreeView::mousePressEvent(QMouseEvent* event)
{
    setFocus(Qt::MouseFocusReason);
    if (event->button() != Qt::LeftButton) {
        QTreeView::mousePressEvent(event);
        return;
    }
    const QModelIndex index = indexAt(event->pos());
    const auto node = m_model->node(index);
    FileTreeState& tree = m_state.fileTree;
    // Kept for the release and for startDrag(). It is null after a left press on empty space, so
    // no drag starts from there.
    m_pressedNode = node;
    // A press on empty space clears the selection and the anchor and does not reach the base
    // class.
    if (!node) {
        tree.setSelectedNodeIds({});
        tree.setSelectionAnchorId(std::nullopt);
        return;
    }
    // A press on the row being renamed, beside its field, must neither change the selection nor
    // open the node.
    if (tree.renamingNodeId() == node->id)
        return QTreeView::mousePressEvent(event);
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    const bool plain = !(modifiers & (Qt::ShiftModifier | Qt::ControlModifier));
    // A press on a row of a larger selection may start a drag of all of it: the plain click that
    // selects the row alone waits for the release.
    m_clickOnRelease = plain && tree.selectedNodeIds().size() > 1 && tree.selectedNodeIds().contains(node->id);
    // With A, B and C selected, a plain press on B waits; a plain press on D, or a Ctrl press on
    // B, acts at once.
    if (!m_clickOnRelease)
        click(node, modifiers);
    // The base class records the press so that a drag can start from it.
    QTreeView::mousePressEvent(event);
}

// The waiting click counts only if the left button comes up over the node it went down on. The
// flag is cleared in any case, so it cannot carry over to a later release.
void FileTreeView::mouseReleaseEvent(QMouseEvent* event)
{
    if (std::exchange(m_clickOnRelease, false) && m_pressedNode && event->button() == Qt::LeftButton
        && nodeAt(event->pos()) == m_pressedNode)
        click(m_pressedNode, Qt::NoModifier);
    QTreeView::mouseReleaseEvent(event);
}

// The selection is handled first, and its result decides whether the click goes on to toggle the
// folder or open the file. The row's expansion is not touched here; it follows in
// followExpanded().
void FileTreeView::click(const std::shared_ptr<FileNode>& node, Qt::KeyboardModifiers modifiers)
{
    if (!m_state.fileTree.handleSelection(node, modifiers & Qt::ShiftModifier, modifiers & Qt::ControlModifier))
        return;
    if (node->isDirectory)
        m_state.fileActions.toggleExpanded(node);
    else
        m_state.files.openFile(node->url);
}

// Qt sends the second press of a double click as this event in place of a press, so without the
// forwarding that click would be lost.
void FileTreeView::mouseDoubleClickEvent(QMouseEvent* event)
{
    // Each click of a double click is a click of its own.
    mousePressEvent(event);
}

void FileTreeView::contextMenuEvent(QContextMenuEvent* event)
{
    const auto node = nodeAt(event->pos());
    const L10n l10n = L10nEnvironment::of(this);
    QMenu* menu = node ? FileTreeMenus::forNode(menuStore(), node, l10n, this)
                         : FileTreeMenus::forBackground(menuStore(), l10n, this);
    // popup() returns at once and the menu's parent is the tree, so without this every menu opened
    // would stay until the tree goes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

void FileTreeView::startDrag(Qt::DropActions)
{
    const auto dragged = m_pressedNode;
    if (!dragged)
        return;
    // The press became a drag, so the click it held back must not select the row alone afterwards.
    m_clickOnRelease = false;
    const QList<QUrl> urls = m_state.fileActions.beginTreeDrag(dragged);
    auto* monitor = new DragRecordClearMonitor;
    qApp->installEventFilter(monitor);
    // The record has to exist before exec(), which returns only when the drag is over: a drop on
    // this tree runs inside that call and reads it.
    FileDragSession::begin(urls, monitor);
    auto* data = new QMimeData;
    // The drag data names just the pressed node, while the record holds the whole list from
    // beginTreeDrag().
    data->setUrls({QUrl::fromLocalFile(QDir::cleanPath(dragged->url.toLocalFile()))});
    auto* drag = new QDrag(this);
    drag->setMimeData(data);
    drag->exec(Qt::CopyAction | Qt::MoveAction | Qt::LinkAction, Qt::CopyAction);
    // A drag that ended anywhere, taken or not, leaves no record for a later drop from outside.
    FileDragSession::end();
}

// Reports the state's selection as the view's, leaving out nodes without a row. The base class
// asks for these indexes before it starts a drag; its own selection is empty under NoSelection,
// and no drag would begin.
QModelIndexList FileTreeView::selectedIndexes() const
{
    QModelIndexList indexes;
    for (const auto& node : m_state.fileTree.selectedNodes()) {
        const QModelIndex index = m_model->indexOf(node.get());
        if (index.isValid())
            indexes.append(index);
    }
    return indexes;
}

// While a drag is over empty space, the viewport gets a light fill under the rows and an outline
// over them. The first painter lives in its own block so that it has ended when the base class
// begins to paint.
void FileTreeView::paintEvent(QPaintEvent* event)
{
    if (!m_backgroundDropTarget) {
        QTreeView::paintEvent(event);
        return;
    }
    QColor accent = palette().color(QPalette::Highlight);
    {
        QPainter fill(viewport());
        accent.setAlphaF(0.08);
        fill.fillRect(viewport()->rect(), accent);
    }
    QTreeView::paintEvent(event);
    // The outline goes over the rows, each painter on its own: two at once on one widget break.
    QPainter outline(viewport());
    outline.setRenderHint(QPainter::Antialiasing);
    accent.setAlphaF(1.0);
    outline.setPen(QPen(accent, 1.5));
    outline.setBrush(Qt::NoBrush);
    // The pen is 1.5 wide and centred on the path, so an inset of 2.75 puts the outline's outer
    // edge 2 pixels inside the viewport.
    outline.drawRoundedRect(QRectF(viewport()->rect()).adjusted(2.75, 2.75, -2.75, -2.75), 4, 4);
}

// A folder's row gives that folder, a file's row the folder holding it: /p/src/a.cpp gives /p/src.
// Empty space gives no folder, and dropEvent() passes that on as it is.
std::optional<QString> FileTreeView::dropFolder(const QPoint& viewportPosition) const
{
    const auto node = nodeAt(viewportPosition);
    if (!node)
        return std::nullopt;
    const QString path = QDir::cleanPath(node->url.toLocalFile());
    return node->isDirectory ? path : QFileInfo(path).path();
}

// Keeps one of three states: over a row, over the empty background, or no drag at all (no node and
// overTree false). Drag moves arrive constantly, so an unchanged target returns before the
// repaint.
void FileTreeView::setDropTarget(const std::shared_ptr<FileNode>& node, bool overTree)
{
    const bool background = !node && overTree;
    if (m_dropTarget == node && m_backgroundDropTarget == background)
        return;
    m_dropTarget = node;
    m_backgroundDropTarget = background;
    viewport()->update();
}

// Takes a drag that carries URLs or one that has a record in FileDragSession; others are ignored
// and show no mark.
void FileTreeView::dragEnterEvent(QDragEnterEvent* event)
{
    if (!event->mimeData()->hasUrls() && FileDragSession::draggedURLs().isEmpty()) {
        event->ignore();
        return;
    }
    setDropTarget(nodeAt(event->pos()), true);
    event->acceptProposedAction();
}

void FileTreeView::dragMoveEvent(QDragMoveEvent* event)
{
    if (!event->mimeData()->hasUrls() && FileDragSession::draggedURLs().isEmpty()) {
        event->ignore();
        return;
    }
    setDropTarget(nodeAt(event->pos()), true);
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

void FileTreeView::dragLeaveEvent(QDragLeaveEvent* event)
{
    setDropTarget(nullptr);
    QTreeView::dragLeaveEvent(event);
}

// The record wins over the event's URLs: when three nodes are dragged from the tree, the event
// names one and the record can hold all three. Without a record, the local file URLs are imported
// and others, such as web links, are left out; if none remain, the drop is ignored.
void FileTreeView::dropEvent(QDropEvent* event)
{
    setDropTarget(nullptr);
    const std::optional<QString> folder = dropFolder(event->pos());
    const QList<QUrl> dragged = FileDragSession::draggedURLs();
    QList<QUrl> outside;
    for (const QUrl& url : event->mimeData()->urls()) {
        if (url.isLocalFile())
            outside.append(url);
    }
    if (dragged.isEmpty() && outside.isEmpty()) {
        event->ignore();
        return;
    }
    // The dragged list was copied above, so the record can end before the files are handled.
    FileDragSession::end();
    if (!dragged.isEmpty())
        m_state.fileActions.moveItems(dragged, folder);
    else
        m_state.fileActions.importDroppedFiles(outside, folder);
    // Reported as a copy even after moveItems(), since a drag source told of a move may delete its
    // originals itself.
    event->setDropAction(Qt::CopyAction);
    event->accept();
}
