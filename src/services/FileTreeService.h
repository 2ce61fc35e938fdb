#pragma once

#include "FileNode.h"

#include <QList>
#include <QString>

#include <functional>
#include <memory>

// Lists one folder level into fresh file-tree nodes. Holds no state.
class FileTreeService {
public:
    using Nodes = QList<std::shared_ptr<FileNode>>;

    // Folders before files, each kind in the file manager's order (letter case ignored, numbers by
    // value, names that differ only in case by their code points); ".DS_Store" and "Thumbs.db" are
    // left out, other hidden items shown. A folder that cannot be listed gives an empty list.
    Nodes loadChildren(const QString& folder) const;
    // The same listing; when the folder holds more than `count` items, `first` hears the first `count`
    // read from the disk, in the listing's order among themselves, before the rest are read. The result
    // then holds those same nodes, each at its place in the whole order.
    Nodes loadChildren(const QString& folder, int count, const std::function<void(const Nodes&)>& first) const;
    // The folder listed again beside the nodes it was `listed` into: an item still there, by name and
    // kind, keeps its node (and so its selection, its open state and its own listing).
    Nodes loadChildren(const QString& folder, const Nodes& listed) const;
};
