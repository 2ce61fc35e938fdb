#pragma once

#include <QList>
#include <QString>
#include <QUrl>
#include <QUuid>

#include <memory>
#include <optional>

// One listed item of the project file tree. Nodes are shared, never compared: a node's id is its only
// identity, and listing a folder again builds fresh nodes. The two mutable fields change on the GUI
// thread only, through the file tree's state (which announces them), once the node is in the tree; a
// worker that builds a tree off the GUI thread may fill them before handing the nodes over.
struct FileNode {
    FileNode(QString nodeName, QUrl nodeUrl, bool directory)
        : name(std::move(nodeName)), url(std::move(nodeUrl)), isDirectory(directory)
    {
    }

    const QUuid id = QUuid::createUuid();
    const QString name;
    const QUrl url;
    const bool isDirectory;
    // The folder's listed children; none until it has been listed, always none for a file.
    std::optional<QList<std::shared_ptr<FileNode>>> children;
    // The folder's row is shown open.
    bool isExpanded = false;
};
