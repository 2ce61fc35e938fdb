#pragma once

#include "FileNode.h"

#include <QAbstractItemModel>
#include <QHash>

#include <memory>

class FileTreeState;

// The file tree's nodes as an item model: a folder's rows are its listed children, so a folder not
// yet listed has none. Follows the state's roots and every folder's new listing; the state keeps the
// nodes alive, and each index points at its node.
class FileTreeModel : public QAbstractItemModel {
    Q_OBJECT

public:
    enum Role { NodeRole = Qt::UserRole + 1 };

    explicit FileTreeModel(FileTreeState& tree, QObject* parent = nullptr);

    QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    bool hasChildren(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // The node of an index; none for an invalid one.
    std::shared_ptr<FileNode> node(const QModelIndex& index) const;
    // The index of a listed node; invalid when the model does not hold it.
    QModelIndex indexOf(const FileNode* node) const;

private:
    const QList<std::shared_ptr<FileNode>>& rowsOf(const FileNode* parent) const;
    void adoptRoots();
    void adoptChildren(const std::shared_ptr<FileNode>& node);
    // Records each listed node's parent, down the whole listed subtree.
    void recordParents(const FileNode* parent, const QList<std::shared_ptr<FileNode>>& children);
    void forgetParents(const QList<std::shared_ptr<FileNode>>& children);

    FileTreeState& m_tree;
    QHash<const FileNode*, const FileNode*> m_parents;
    QHash<const FileNode*, int> m_rowOf;
    // The rows the model last announced for a folder, so that a new listing removes exactly those.
    QHash<const FileNode*, QList<std::shared_ptr<FileNode>>> m_shownChildren;
    QList<std::shared_ptr<FileNode>> m_roots;
};
