#pragma once

#include <QString>
#include <QUrl>
#include <QUuid>

// One listed item of the project file tree. Nodes are shared, never compared: a node's id is its only
// identity, and listing a folder again builds fresh nodes.
struct FileNode {
    FileNode(QString nodeName, QUrl nodeUrl, bool directory)
        : name(std::move(nodeName)), url(std::move(nodeUrl)), isDirectory(directory)
    {
    }

    const QUuid id = QUuid::createUuid();
    const QString name;
    const QUrl url;
    const bool isDirectory;
};
