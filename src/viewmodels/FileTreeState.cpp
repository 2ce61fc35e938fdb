/*
 * Keeps what the file tree shows (its nodes, selection, cut marks, rename and creation prompt) and
 * passes changes on as signals. Folders hold their children's nodes, so lookups walk down from the
 * root list, while selection, anchor and rename are kept as node ids and turned into nodes on
 * demand. That step goes through the visible rows, so an id inside a collapsed folder stays
 * selected but yields no node. Reload requests only start a timer; the listing itself is left to
 * whoever receives the signal it ends in.
 */
#include "FileTreeState.h"

#include "RuntimeClock.h"
#include "StoreField.h"

#include <QDir>
#include <QUrl>

#include <algorithm>
#include <functional>

using StoreField::assignAndNotify;
using StoreField::assignIfChanged;

namespace {

// Reload requests closer together than this make one listing of the tree.
constexpr std::chrono::milliseconds kReloadDebounce {150};

using Nodes = QList<std::shared_ptr<FileNode>>;

// Brings URLs to one spelling so they can be compared: "/a/b/../c/" becomes "/a/c". A URL that is
// not a local file comes out empty.
QUrl cleaned(const QUrl& url)
{
    return QUrl::fromLocalFile(QDir::cleanPath(url.toLocalFile()));
}

// Depth first, a node before its children, also below collapsed folders; stops at the first match.
std::shared_ptr<FileNode> depthFirst(const Nodes& nodes, const std::function<bool(const FileNode&)>& matches)
{
    for (const auto& node : nodes) {
        if (matches(*node))
            return node;
        // The children are unset, not merely empty, for a node that has no listing, so they are
        // tested before being dereferenced.
        if (node->children) {
            if (auto found = depthFirst(*node->children, matches))
                return found;
        }
    }
    return nullptr;
}

}  // namespace

FileTreeState::FileTreeState(RuntimeClock& clock, QObject* parent)
    : QObject(parent), m_reloadTimer(clock.makeTimer(RuntimeTimer::Mode::SingleShot, [this] { emit reloadDue(); }))
{
}

void FileTreeState::setRoots(const QList<std::shared_ptr<FileNode>>& value)
{
    assignAndNotify(*this, m_roots, value, &FileTreeState::rootsChanged);
}

void FileTreeState::setSelectedNodeIds(const QSet<QUuid>& value)
{
    assignIfChanged(*this, m_selectedNodeIds, value, &FileTreeState::selectedNodeIdsChanged);
}

void FileTreeState::setSelectionAnchorId(const std::optional<QUuid>& value)
{
    assignIfChanged(*this, m_selectionAnchorId, value, &FileTreeState::selectionAnchorIdChanged);
}

void FileTreeState::setCutPasteboardChangeCount(int value)
{
    assignIfChanged(*this, m_cutPasteboardChangeCount, value, &FileTreeState::cutPasteboardChangeCountChanged);
}

void FileTreeState::setShowingFileCreationAlert(bool value)
{
    assignIfChanged(*this, m_showingFileCreationAlert, value, &FileTreeState::showingFileCreationAlertChanged);
}

void FileTreeState::setFileCreationIsDirectory(bool value)
{
    assignIfChanged(*this, m_fileCreationIsDirectory, value, &FileTreeState::fileCreationIsDirectoryChanged);
}

void FileTreeState::setFileCreationParentNode(const std::shared_ptr<FileNode>& value)
{
    assignAndNotify(*this, m_fileCreationParentNode, value, &FileTreeState::fileCreationParentNodeChanged);
}

void FileTreeState::setFileCreationName(const QString& value)
{
    assignIfChanged(*this, m_fileCreationName, value, &FileTreeState::fileCreationNameChanged);
}

void FileTreeState::openCreationPrompt(const std::shared_ptr<FileNode>& folder, bool isDirectory)
{
    // The flag that shows the prompt is set last, so a listener reacting to it already finds the
    // folder, the kind and an emptied name.
    setFileCreationParentNode(folder);
    setFileCreationIsDirectory(isDirectory);
    setFileCreationName(QString());
    setShowingFileCreationAlert(true);
}

std::shared_ptr<FileNode> FileTreeState::selectionFolder() const
{
    const Nodes selected = selectedNodes();
    std::shared_ptr<FileNode> reference;
    for (const auto& node : selected) {
        // The anchor counts only while it is among the selected rows: toggling a row off makes it
        // the anchor yet leaves it unselected. The topmost selected row then stands in.
        if (m_selectionAnchorId && node->id == *m_selectionAnchorId)
            reference = node;
    }
    if (!reference && !selected.isEmpty())
        reference = selected.first();
    if (!reference || reference->isDirectory)
        return reference;
    // A file gives the folder holding it: "/p/a/x.txt" looks up "/p/a". For a file at the top
    // level this is null, as the root folder has no node of its own.
    return findNode(reference->url.adjusted(QUrl::RemoveFilename | QUrl::StripTrailingSlash));
}

std::shared_ptr<FileNode> FileTreeState::findNode(const QUrl& url) const
{
    const QUrl wanted = cleaned(url);
    // Both sides are cleaned, so a trailing slash on either does not prevent a match.
    return depthFirst(m_roots, [&wanted](const FileNode& node) { return cleaned(node.url) == wanted; });
}

std::shared_ptr<FileNode> FileTreeState::findNodeById(const QUuid& id) const
{
    return depthFirst(m_roots, [&id](const FileNode& node) { return node.id == id; });
}

std::shared_ptr<FileNode> FileTreeState::findParentNode(const std::shared_ptr<FileNode>& child) const
{
    if (!child)
        return nullptr;
    // Matches by id among each node's direct children. A top-level node has no parent node, so the
    // result is null for it.
    return depthFirst(m_roots, [&child](const FileNode& node) {
        return node.children && std::any_of(node.children->cbegin(), node.children->cend(),
                                            [&child](const auto& listed) { return listed->id == child->id; });
    });
}

QList<std::shared_ptr<FileNode>> FileTreeState::flattenedVisibleNodes() const
{
    // An explicit stack, so that a deep tree costs no recursion.
    Nodes rows;
    Nodes stack;
    // Pushed in reverse because the stack hands out its last entry first. With roots A and B, A is
    // taken first and its children land above B, so they are listed before B.
    for (auto it = m_roots.crbegin(); it != m_roots.crend(); ++it)
        stack.append(*it);
    while (!stack.isEmpty()) {
        const std::shared_ptr<FileNode> node = stack.takeLast();
        rows.append(node);
        if (node->isDirectory && node->isExpanded && node->children) {
            for (auto it = node->children->crbegin(); it != node->children->crend(); ++it)
                stack.append(*it);
        }
    }
    return rows;
}

QList<std::shared_ptr<FileNode>> FileTreeState::selectedNodes() const
{
    Nodes selected;
    if (m_selectedNodeIds.isEmpty())
        return selected;
    // Walking the rows gives the result in display order, whatever order the items were selected
    // in.
    for (const auto& node : flattenedVisibleNodes()) {
        if (m_selectedNodeIds.contains(node->id))
            selected.append(node);
    }
    return selected;
}

QSet<QUrl> FileTreeState::expandedURLs() const
{
    QSet<QUrl> urls;
    const std::function<void(const Nodes&)> collect = [&](const Nodes& nodes) {
        for (const auto& node : nodes) {
            // A closed folder ends the descent, so folders still marked open beneath it are not
            // reported.
            if (!node->isDirectory || !node->isExpanded)
                continue;
            urls.insert(node->url);
            if (node->children)
                collect(*node->children);
        }
    };
    collect(m_roots);
    return urls;
}

bool FileTreeState::handleSelection(const std::shared_ptr<FileNode>& node, bool extend, bool toggle)
{
    // Extending selects the rows between anchor and node and leaves the anchor in place, so the
    // next extension pivots on the same row: with the anchor at row 2, row 5 selects 2 to 5, then
    // row 0 selects 0 to 2. If either row is not visible, the click is handled as a toggle or
    // plain click below.
    if (extend && m_selectionAnchorId && *m_selectionAnchorId != node->id) {
        const Nodes rows = flattenedVisibleNodes();
        int anchorRow = -1;
        int nodeRow = -1;
        for (int row = 0; row < rows.size(); ++row) {
            if (rows[row]->id == *m_selectionAnchorId)
                anchorRow = row;
            if (rows[row]->id == node->id)
                nodeRow = row;
        }
        if (anchorRow >= 0 && nodeRow >= 0) {
            QSet<QUuid> range;
            for (int row = std::min(anchorRow, nodeRow); row <= std::max(anchorRow, nodeRow); ++row)
                range.insert(rows[row]->id);
            setSelectedNodeIds(range);
            return false;
        }
    }
    if (toggle) {
        QSet<QUuid> selection = m_selectedNodeIds;
        // remove() returns false when the id was not selected, which is the case where it has to
        // be added.
        if (!selection.remove(node->id))
            selection.insert(node->id);
        setSelectedNodeIds(selection);
        setSelectionAnchorId(node->id);
        return false;
    }
    setSelectedNodeIds({node->id});
    setSelectionAnchorId(node->id);
    // True is returned only when the click ended as a plain single selection, which lets the
    // caller tell it from a range or toggle.
    return true;
}

QList<std::shared_ptr<FileNode>> FileTreeState::actionTargets(const std::shared_ptr<FileNode>& node) const
{
    // A node outside the selection, or selected alone, is acted on by itself, and the selection is
    // left unchanged.
    if (m_selectedNodeIds.size() > 1 && m_selectedNodeIds.contains(node->id))
        return selectedNodes();
    return {node};
}

void FileTreeState::selectNodesAt(const QList<QUrl>& urls)
{
    // A list keeps the order of the URLs, which a set would lose; the first one found becomes the
    // anchor. URLs without a node are skipped, and if none has one the old selection stays.
    QList<QUuid> ids;
    for (const QUrl& url : urls) {
        if (const auto node = findNode(url))
            ids.append(node->id);
    }
    if (ids.isEmpty())
        return;
    setSelectedNodeIds(QSet<QUuid>(ids.cbegin(), ids.cend()));
    setSelectionAnchorId(ids.first());
}

void FileTreeState::beginRename(const std::shared_ptr<FileNode>& node)
{
    setSelectedNodeIds({node->id});
    setSelectionAnchorId(node->id);
    setRenamingNodeId(node->id);
}

bool FileTreeState::beginRenameSelected()
{
    // Renaming needs exactly one selected id, which also makes dereferencing cbegin() below valid.
    if (m_selectedNodeIds.size() != 1)
        return false;
    setRenamingNodeId(*m_selectedNodeIds.cbegin());
    return true;
}

void FileTreeState::setChildren(const std::shared_ptr<FileNode>& node, const QList<std::shared_ptr<FileNode>>& children)
{
    node->children = children;
    emit nodeChildrenChanged(node);
}

void FileTreeState::followListing(const std::shared_ptr<FileNode>& folder, const QList<std::shared_ptr<FileNode>>& listing,
                                  const FileListingChange& change)
{
    // A null folder stands for the root. The new list is stored before the signal, so listeners
    // apply the change against a tree that already matches it.
    if (folder)
        folder->children = listing;
    else
        m_roots = listing;
    emit listingEdited(folder, change);
}

void FileTreeState::setExpanded(const std::shared_ptr<FileNode>& node, bool expanded)
{
    // Without this return, setting the current state again would emit a signal for no change.
    if (node->isExpanded == expanded)
        return;
    node->isExpanded = expanded;
    emit nodeExpandedChanged(node);
}

void FileTreeState::setCutFileURLs(const QSet<QUrl>& value)
{
    assignIfChanged(*this, m_cutFileURLs, value, &FileTreeState::cutFileURLsChanged);
}

void FileTreeState::setRenamingNodeId(const std::optional<QUuid>& value)
{
    assignIfChanged(*this, m_renamingNodeId, value, &FileTreeState::renamingNodeIdChanged);
}

void FileTreeState::setOperationAlert(const std::optional<FileOperationAlert>& value)
{
    assignIfChanged(*this, m_operationAlert, value, &FileTreeState::operationAlertChanged);
}

void FileTreeState::requestReload()
{
    // Each request begins the wait anew: requests at 0, 100 and 200 ms lead to one signal at about
    // 350 ms.
    m_reloadTimer->start(kReloadDebounce);
}

void FileTreeState::cancelPendingReload()
{
    m_reloadTimer->stop();
}
