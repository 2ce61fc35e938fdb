#include "FileTreeModel.h"

#include "FileTreeState.h"
#include "NativeFileNames.h"

namespace {

const QList<std::shared_ptr<FileNode>>& noRows()
{
    static const QList<std::shared_ptr<FileNode>> none;
    return none;
}

}  // namespace

FileTreeModel::FileTreeModel(FileTreeState& tree, QObject* parent) : QAbstractItemModel(parent), m_tree(tree)
{
    connect(&tree, &FileTreeState::rootsChanged, this, &FileTreeModel::adoptRoots);
    connect(&tree, &FileTreeState::nodeChildrenChanged, this, &FileTreeModel::adoptChildren);
    adoptRoots();
}

const QList<std::shared_ptr<FileNode>>& FileTreeModel::rowsOf(const FileNode* parent) const
{
    if (!parent)
        return m_roots;
    const auto found = m_shownChildren.constFind(parent);
    return found == m_shownChildren.cend() ? noRows() : *found;
}

QModelIndex FileTreeModel::index(int row, int column, const QModelIndex& parent) const
{
    const auto& rows = rowsOf(static_cast<const FileNode*>(parent.internalPointer()));
    if (column != 0 || row < 0 || row >= rows.size())
        return {};
    return createIndex(row, 0, rows.at(row).get());
}

QModelIndex FileTreeModel::parent(const QModelIndex& child) const
{
    if (!child.isValid())
        return {};
    const FileNode* parentNode = m_parents.value(static_cast<const FileNode*>(child.internalPointer()));
    return parentNode ? indexOf(parentNode) : QModelIndex();
}

int FileTreeModel::rowCount(const QModelIndex& parent) const
{
    if (parent.column() > 0)
        return 0;
    return int(rowsOf(static_cast<const FileNode*>(parent.internalPointer())).size());
}

int FileTreeModel::columnCount(const QModelIndex&) const
{
    return 1;
}

bool FileTreeModel::hasChildren(const QModelIndex& parent) const
{
    if (!parent.isValid())
        return !m_roots.isEmpty();
    // A folder shows its chevron before it is listed; the click lists it.
    const auto* node = static_cast<const FileNode*>(parent.internalPointer());
    const auto shown = m_shownChildren.constFind(node);
    return node->isDirectory && (shown == m_shownChildren.cend() || !shown->isEmpty());
}

QVariant FileTreeModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    const auto* node = static_cast<const FileNode*>(index.internalPointer());
    if (role == Qt::EditRole)
        return node->name;
    if (role == Qt::DisplayRole || role == Qt::ToolTipRole)
        return NativeFileNames::shown(node->name);
    return {};
}

Qt::ItemFlags FileTreeModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::ItemIsDropEnabled;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled | Qt::ItemIsEditable;
}

std::shared_ptr<FileNode> FileTreeModel::node(const QModelIndex& index) const
{
    if (!index.isValid())
        return nullptr;
    const auto& rows = rowsOf(static_cast<const FileNode*>(index.parent().internalPointer()));
    return index.row() < rows.size() ? rows.at(index.row()) : nullptr;
}

QModelIndex FileTreeModel::indexOf(const FileNode* node) const
{
    if (!node)
        return {};
    const FileNode* parentNode = m_parents.value(node);
    if (!parentNode && !m_parents.contains(node))
        return {};
    return createIndex(m_rowOf.value(node), 0, const_cast<FileNode*>(node));
}

void FileTreeModel::adoptRoots()
{
    beginResetModel();
    m_parents.clear();
    m_rowOf.clear();
    m_shownChildren.clear();
    m_roots = m_tree.roots();
    recordParents(nullptr, m_roots);
    endResetModel();
}

void FileTreeModel::adoptChildren(const std::shared_ptr<FileNode>& node)
{
    const QModelIndex parentIndex = indexOf(node.get());
    if (!parentIndex.isValid())
        return;
    const QList<std::shared_ptr<FileNode>> old = m_shownChildren.value(node.get());
    if (!old.isEmpty()) {
        beginRemoveRows(parentIndex, 0, int(old.size()) - 1);
        forgetParents(old);
        m_shownChildren.insert(node.get(), {});
        endRemoveRows();
    }
    const QList<std::shared_ptr<FileNode>> fresh = node->children.value_or(QList<std::shared_ptr<FileNode>>());
    if (fresh.isEmpty()) {
        m_shownChildren.insert(node.get(), {});
        // The chevron goes: the folder is known to be empty now.
        emit dataChanged(parentIndex, parentIndex);
        return;
    }
    beginInsertRows(parentIndex, 0, int(fresh.size()) - 1);
    m_shownChildren.insert(node.get(), fresh);
    recordParents(node.get(), fresh);
    endInsertRows();
}

void FileTreeModel::recordParents(const FileNode* parent, const QList<std::shared_ptr<FileNode>>& children)
{
    for (int row = 0; row < children.size(); ++row) {
        const auto& child = children.at(row);
        m_parents.insert(child.get(), parent);
        m_rowOf.insert(child.get(), row);
        if (child->children) {
            m_shownChildren.insert(child.get(), *child->children);
            recordParents(child.get(), *child->children);
        }
    }
}

void FileTreeModel::forgetParents(const QList<std::shared_ptr<FileNode>>& children)
{
    for (const auto& child : children) {
        m_parents.remove(child.get());
        m_rowOf.remove(child.get());
        const auto shown = m_shownChildren.take(child.get());
        forgetParents(shown);
    }
}
