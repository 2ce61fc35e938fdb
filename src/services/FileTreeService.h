#pragma once

#include "FileNode.h"

#include <QList>
#include <QString>

#include <memory>

// Lists one folder level into fresh file-tree nodes. Holds no state.
class FileTreeService {
public:
    // Folders before files, each kind in the file manager's order (letter case ignored, numbers by
    // value); ".DS_Store" and "Thumbs.db" are left out, other hidden items shown. A folder that cannot
    // be listed gives an empty list.
    QList<std::shared_ptr<FileNode>> loadChildren(const QString& folder) const;
};
