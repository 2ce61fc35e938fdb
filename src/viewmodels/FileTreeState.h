#pragma once

#include "FileListingChange.h"
#include "FileNode.h"
#include "FileOperationAlert.h"
#include "RuntimeTimer.h"

#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QUrl>
#include <QUuid>

#include <memory>
#include <optional>

class RuntimeClock;

// The file tree of the workspace scope as the Files tab shows it: the listed nodes, the selection in
// them, and the prompt that asks for the name of a new file or folder. Owned by the store, which lists
// the tree and creates the items; lives on the GUI thread. Requests to list the tree again are gathered
// here, so that a burst of them (a checkout, a save of many files) makes one listing.
//
// Every field has a getter, a setter and a change signal named after it. A setter announces only a
// value that differs from the old one, except for the nodes, which have no equality: the roots and
// the prompt's folder announce every assignment. A listing that followed the disk is announced by what
// changed in it instead (listingEdited), so that only the rows that went and came move.
class FileTreeState : public QObject {
    Q_OBJECT

public:
    // The reload debounce runs on `clock`, which outlives the state.
    explicit FileTreeState(RuntimeClock& clock, QObject* parent = nullptr);

    // The top level of the tree, in listed order.
    const QList<std::shared_ptr<FileNode>>& roots() const { return m_roots; }
    void setRoots(const QList<std::shared_ptr<FileNode>>& value);
    const QSet<QUuid>& selectedNodeIds() const { return m_selectedNodeIds; }
    void setSelectedNodeIds(const QSet<QUuid>& value);
    // The node a range selection extends from.
    std::optional<QUuid> selectionAnchorId() const { return m_selectionAnchorId; }
    void setSelectionAnchorId(const std::optional<QUuid>& value);
    int cutPasteboardChangeCount() const { return m_cutPasteboardChangeCount; }
    void setCutPasteboardChangeCount(int value);
    // The items of the last Cut (cleaned file URLs); rows show them dimmed.
    const QSet<QUrl>& cutFileURLs() const { return m_cutFileURLs; }
    void setCutFileURLs(const QSet<QUrl>& value);
    // The node whose row shows the inline name field.
    std::optional<QUuid> renamingNodeId() const { return m_renamingNodeId; }
    void setRenamingNodeId(const std::optional<QUuid>& value);
    // A failed move, trash or rename, for the window to show; none once shown.
    const std::optional<FileOperationAlert>& operationAlert() const { return m_operationAlert; }
    void setOperationAlert(const std::optional<FileOperationAlert>& value);

    // A folder node's listed children; announced on every assignment (nodeChildrenChanged).
    void setChildren(const std::shared_ptr<FileNode>& node, const QList<std::shared_ptr<FileNode>>& children);
    // The roots (with `folder`, its children) listed again, `change` telling which of the listed nodes
    // went and where new ones came; announced as listingEdited, not as a new assignment.
    void followListing(const std::shared_ptr<FileNode>& folder, const QList<std::shared_ptr<FileNode>>& listing,
                       const FileListingChange& change);
    // A folder node's open state; announced only when it changes (nodeExpandedChanged).
    void setExpanded(const std::shared_ptr<FileNode>& node, bool expanded);

    // The new-item prompt.
    bool showingFileCreationAlert() const { return m_showingFileCreationAlert; }
    void setShowingFileCreationAlert(bool value);
    bool fileCreationIsDirectory() const { return m_fileCreationIsDirectory; }
    void setFileCreationIsDirectory(bool value);
    // The folder the new item goes into; none for the tree's root.
    const std::shared_ptr<FileNode>& fileCreationParentNode() const { return m_fileCreationParentNode; }
    void setFileCreationParentNode(const std::shared_ptr<FileNode>& value);
    const QString& fileCreationName() const { return m_fileCreationName; }
    void setFileCreationName(const QString& value);

    // Shows the prompt for a new file (folder) in `folder`, its name empty.
    void openCreationPrompt(const std::shared_ptr<FileNode>& folder, bool isDirectory);
    // The listed folder the selection lies in: the anchor when it is selected, else the first selected
    // top-level node; a selected file gives its folder. None when nothing is selected or the file lies
    // at the top level, in the root, which is no node.
    std::shared_ptr<FileNode> selectionFolder() const;

    // Look-ups over the listed tree, also below collapsed folders (depth first, a node before its
    // children). By cleaned file URL; the root folder itself is no node and matches nothing.
    std::shared_ptr<FileNode> findNode(const QUrl& url) const;
    std::shared_ptr<FileNode> findNodeById(const QUuid& id) const;
    // The folder node that lists `node`; none for a top-level node.
    std::shared_ptr<FileNode> findParentNode(const std::shared_ptr<FileNode>& node) const;
    // The rows from top to bottom: each node, then the children of an expanded, listed folder.
    QList<std::shared_ptr<FileNode>> flattenedVisibleNodes() const;
    // The selected nodes that are shown, in row order.
    QList<std::shared_ptr<FileNode>> selectedNodes() const;
    // The folders shown open, without those inside a collapsed folder.
    QSet<QUrl> expandedURLs() const;

    // A click on a row: Shift (`extend`) selects the range from the anchor when the anchor is shown,
    // Control (`toggle`) adds or removes the row and moves the anchor there; anything else selects just
    // the row. True only for that plain selection, after which the row opens.
    bool handleSelection(const std::shared_ptr<FileNode>& node, bool extend, bool toggle);
    // What a row's menu acts on: the selection when it holds more than one id and this node, else the
    // node alone.
    QList<std::shared_ptr<FileNode>> actionTargets(const std::shared_ptr<FileNode>& node) const;
    // Selects the nodes listed at these URLs (the anchor on the first); nothing when none is listed.
    void selectNodesAt(const QList<QUrl>& urls);
    // The Rename command: selects the node and shows its name field.
    void beginRename(const std::shared_ptr<FileNode>& node);
    // F2: the name field of the one selected node; false (nothing changes) unless exactly one id is
    // selected.
    bool beginRenameSelected();

    // Asks for the tree to be listed again; reloadDue follows once the requests have paused for a
    // short moment, one signal for all the requests before it.
    void requestReload();
    // Drops the reload waiting out its pause: a listing that starts now sees every change it was asked for.
    void cancelPendingReload();

signals:
    void reloadDue();
    void rootsChanged();
    void selectedNodeIdsChanged();
    void selectionAnchorIdChanged();
    void cutPasteboardChangeCountChanged();
    void cutFileURLsChanged();
    void renamingNodeIdChanged();
    void operationAlertChanged();
    void nodeChildrenChanged(const std::shared_ptr<FileNode>& node);
    void nodeExpandedChanged(const std::shared_ptr<FileNode>& node);
    // The folder is none for the roots.
    void listingEdited(const std::shared_ptr<FileNode>& folder, const FileListingChange& change);
    void showingFileCreationAlertChanged();
    void fileCreationIsDirectoryChanged();
    void fileCreationParentNodeChanged();
    void fileCreationNameChanged();

private:
    QList<std::shared_ptr<FileNode>> m_roots;
    QSet<QUuid> m_selectedNodeIds;
    std::optional<QUuid> m_selectionAnchorId;
    int m_cutPasteboardChangeCount {-1};
    QSet<QUrl> m_cutFileURLs;
    std::optional<QUuid> m_renamingNodeId;
    std::optional<FileOperationAlert> m_operationAlert;
    bool m_showingFileCreationAlert {false};
    bool m_fileCreationIsDirectory {false};
    std::shared_ptr<FileNode> m_fileCreationParentNode;
    QString m_fileCreationName;
    // The pending reload, pushed back by each new request.
    std::unique_ptr<RuntimeTimer> m_reloadTimer;
};
