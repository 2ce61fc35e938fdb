#pragma once

#include "FileNode.h"
#include "RuntimeTimer.h"

#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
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
// the prompt's folder announce every assignment.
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

    // Asks for the tree to be listed again; reloadDue follows once the requests have paused for a
    // short moment, one signal for all the requests before it.
    void requestReload();

signals:
    void reloadDue();
    void rootsChanged();
    void selectedNodeIdsChanged();
    void selectionAnchorIdChanged();
    void cutPasteboardChangeCountChanged();
    void showingFileCreationAlertChanged();
    void fileCreationIsDirectoryChanged();
    void fileCreationParentNodeChanged();
    void fileCreationNameChanged();

private:
    QList<std::shared_ptr<FileNode>> m_roots;
    QSet<QUuid> m_selectedNodeIds;
    std::optional<QUuid> m_selectionAnchorId;
    int m_cutPasteboardChangeCount {-1};
    bool m_showingFileCreationAlert {false};
    bool m_fileCreationIsDirectory {false};
    std::shared_ptr<FileNode> m_fileCreationParentNode;
    QString m_fileCreationName;
    // The pending reload, pushed back by each new request.
    std::unique_ptr<RuntimeTimer> m_reloadTimer;
};
