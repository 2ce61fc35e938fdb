#include "FileTreeModel.h"

#include "FileTreeState.h"
#include "NativeFileNames.h"

#include <algorithm>

namespace {

// A piece is a small part of a frame: recording its rows and laying the view out again.
constexpr int kRowsPerPiece = 1000;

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
    connect(&tree, &FileTreeState::listingEdited, this, &FileTreeModel::followListing);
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
    const auto* folder = static_cast<const FileNode*>(parent.internalPointer());
    if (column != 0 || row < 0 || row >= shownRows(folder))
        return {};
    return createIndex(row, 0, rowsOf(folder).at(row).get());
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
    return shownRows(static_cast<const FileNode*>(parent.internalPointer()));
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
    if (!node->isDirectory)
        return false;
    const auto shown = m_shownChildren.constFind(node);
    return shown == m_shownChildren.cend() || !shown->isEmpty();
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

bool FileTreeModel::canFetchMore(const QModelIndex& parent) const
{
    const auto* folder = static_cast<const FileNode*>(parent.internalPointer());
    return parent.column() <= 0 && !m_piecesDue.contains(folder) && nextPiece(folder) > 0;
}

void FileTreeModel::fetchMore(const QModelIndex& parent)
{
    if (!canFetchMore(parent))
        return;
    // The view asks while it lays itself out, when rows coming in would lay it out again inside that;
    // the piece comes on the next turn of the event loop instead.
    const auto* folder = static_cast<const FileNode*>(parent.internalPointer());
    m_piecesDue.insert(folder);
    QMetaObject::invokeMethod(
        this,
        [this, folder] {
            // A new listing of the folder (or of the whole tree) since has dropped the piece.
            if (m_piecesDue.remove(folder))
                showNextPiece(folder);
        },
        Qt::QueuedConnection);
}

void FileTreeModel::showNextPiece(const FileNode* folder)
{
    const QModelIndex parentIndex = indexOf(folder);
    const int count = nextPiece(folder);
    if ((folder && !parentIndex.isValid()) || count <= 0)
        return;
    const int first = shownRows(folder);
    beginInsertRows(parentIndex, first, first + count - 1);
    showRows(folder, count);
    endInsertRows();
}

int FileTreeModel::nextPiece(const FileNode* parent) const
{
    return std::min(kRowsPerPiece, int(rowsOf(parent).size()) - shownRows(parent));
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
    const auto parentNode = m_parents.constFind(node);
    if (parentNode == m_parents.cend())
        return {};
    return createIndex(rowOf(node, *parentNode), 0, const_cast<FileNode*>(node));
}

int FileTreeModel::rowOf(const FileNode* node, const FileNode* parent) const
{
    const auto& rows = rowsOf(parent);
    const int shown = shownRows(parent);
    const int recorded = m_rowOf.value(node);
    const auto isAt = [&rows, shown, node](int row) { return row >= 0 && row < shown && rows.at(row).get() == node; };
    if (isAt(recorded))
        return recorded;
    // A change moves the rows after it by no more than it holds, which is at most a piece.
    for (int distance = 1; distance <= kRowsPerPiece; ++distance) {
        for (const int row : {recorded - distance, recorded + distance}) {
            if (isAt(row)) {
                m_rowOf.insert(node, row);
                return row;
            }
        }
    }
    for (int row = 0; row < shown; ++row)
        m_rowOf.insert(rows.at(row).get(), row);
    return m_rowOf.value(node);
}

void FileTreeModel::fetchThrough(const std::shared_ptr<FileNode>& node)
{
    if (!node || indexOf(node.get()).isValid())
        return;
    QList<std::shared_ptr<FileNode>> chain;
    for (auto link = node; link; link = m_tree.findParentNode(link))
        chain.prepend(link);
    const FileNode* parent = nullptr;
    for (const auto& link : chain) {
        const int row = int(rowsOf(parent).indexOf(link));
        const QModelIndex parentIndex = indexOf(parent);
        if (row < 0 || (parent && !parentIndex.isValid()))
            return;
        const int first = shownRows(parent);
        if (row >= first) {
            beginInsertRows(parentIndex, first, row);
            showRows(parent, row - first + 1);
            endInsertRows();
        }
        parent = link.get();
    }
}

void FileTreeModel::adoptRoots()
{
    const QList<std::shared_ptr<FileNode>>& fresh = m_tree.roots();
    if (!m_roots.isEmpty() && fresh.size() > m_roots.size() && takeInRest(fresh))
        return;
    resetRoots();
}

void FileTreeModel::resetRoots()
{
    beginResetModel();
    m_parents.clear();
    m_rowOf.clear();
    m_shownChildren.clear();
    m_shownRows.clear();
    m_piecesDue.clear();
    m_roots = m_tree.roots();
    showRows(nullptr, nextPiece(nullptr));
    endResetModel();
}

bool FileTreeModel::takeInRest(const QList<std::shared_ptr<FileNode>>& whole)
{
    // The rest of a listing whose first rows came ahead holds those rows in the same order among the
    // others; anything else is a new listing.
    const int shown = shownRows(nullptr);
    const int rows = std::max(shown, std::min(kRowsPerPiece, int(whole.size())));
    int matched = 0;
    int keptRows = 0;
    for (int index = 0; index < whole.size() && matched < m_roots.size(); ++index) {
        if (whole[index] != m_roots[matched])
            continue;
        if (matched < shown && index < rows)
            keptRows = matched + 1;
        ++matched;
    }
    if (matched < m_roots.size())
        return false;
    emit rowsAboutToShift();
    // The rows that stay where the whole listing has them (scrolled to, selected, being renamed), the
    // rows the whole listing has further down go until the view fetches that far, and the rows the
    // whole listing has in between come in, in order, so that the view is never reset.
    m_piecesDue.remove(nullptr);
    if (keptRows < shown) {
        beginRemoveRows(QModelIndex(), keptRows, shown - 1);
        for (int row = keptRows; row < shown; ++row)
            forgetRow(m_roots[row].get());
        m_roots = m_roots.mid(0, keptRows);
        m_shownRows.insert(nullptr, keptRows);
        endRemoveRows();
    }
    const QList<std::shared_ptr<FileNode>> kept = m_roots;
    int next = 0;
    for (int row = 0; row < rows;) {
        if (next < kept.size() && whole[row] == kept[next]) {
            ++row;
            ++next;
            continue;
        }
        int end = row;
        while (end < rows && !(next < kept.size() && whole[end] == kept[next]))
            ++end;
        beginInsertRows(QModelIndex(), row, end - 1);
        m_roots = whole.mid(0, end) + kept.mid(next);
        for (int index = row; index < end; ++index) {
            const auto& child = whole[index];
            m_parents.insert(child.get(), nullptr);
            if (child->children)
                m_shownChildren.insert(child.get(), *child->children);
        }
        for (int index = row; index < m_roots.size(); ++index)
            m_rowOf.insert(m_roots[index].get(), index);
        m_shownRows.insert(nullptr, int(m_roots.size()));
        endInsertRows();
        row = end;
    }
    m_roots = whole;
    emit rowsShifted();
    return true;
}

void FileTreeModel::adoptChildren(const std::shared_ptr<FileNode>& node)
{
    const QModelIndex parentIndex = indexOf(node.get());
    if (!parentIndex.isValid())
        return;
    m_piecesDue.remove(node.get());
    const int shown = shownRows(node.get());
    if (shown > 0) {
        beginRemoveRows(parentIndex, 0, shown - 1);
        forgetParents(node.get());
        endRemoveRows();
    }
    m_shownChildren.insert(node.get(), node->children.value_or(QList<std::shared_ptr<FileNode>>()));
    const int count = nextPiece(node.get());
    if (count <= 0) {
        // The chevron goes: the folder is known to be empty now.
        emit dataChanged(parentIndex, parentIndex);
        return;
    }
    beginInsertRows(parentIndex, 0, count - 1);
    showRows(node.get(), count);
    endInsertRows();
}

void FileTreeModel::followListing(const std::shared_ptr<FileNode>& folder, const FileListingChange& change)
{
    const FileNode* parent = folder.get();
    const QModelIndex parentIndex = indexOf(parent);
    // A folder that is no row takes its listing in once it becomes one.
    if (parent && !parentIndex.isValid())
        return;
    // A change of more rows than a piece is taken in as a new listing, shown a piece at a time, rather
    // than row by row.
    if (int(rowsOf(parent).size()) != change.rowsBefore || change.size() > kRowsPerPiece) {
        if (folder)
            adoptChildren(folder);
        else
            adoptRoots();
        return;
    }
    const QList<std::shared_ptr<FileNode>> whole = folder ? folder->children.value_or(QList<std::shared_ptr<FileNode>>()) : m_tree.roots();
    emit rowsAboutToShift();
    // The last step takes the new listing itself, so that a change of one run copies no rows.
    int stepsLeft = int(change.removed.size() + change.inserted.size());
    // From the bottom up, so that the runs above keep their rows.
    for (auto run = change.removed.crbegin(); run != change.removed.crend(); ++run) {
        const int shown = shownRows(parent);
        const int shownEnd = std::min(run->first + run->count, shown);
        const bool rows = run->first < shown;
        if (rows) {
            beginRemoveRows(parentIndex, run->first, shownEnd - 1);
            for (int row = run->first; row < shownEnd; ++row)
                forgetRow(rowsOf(parent).at(row).get());
            m_shownRows.insert(parent, shown - (shownEnd - run->first));
        }
        auto& listing = listingOf(parent);
        if (--stepsLeft == 0)
            listing = whole;
        else
            listing.erase(listing.begin() + run->first, listing.begin() + run->first + run->count);
        if (rows)
            endRemoveRows();
    }
    // From the top down: the rows before each run are the new listing's by then.
    for (const FileListingChange::Run& run : change.inserted) {
        const int shown = shownRows(parent);
        // Inside the rows, or right after the last one of a listing that is all rows.
        const bool rows = run.first < shown || shown == int(rowsOf(parent).size());
        if (rows)
            beginInsertRows(parentIndex, run.first, run.first + run.count - 1);
        auto& listing = listingOf(parent);
        if (--stepsLeft == 0) {
            listing = whole;
        } else {
            for (int row = run.first; row < run.first + run.count; ++row)
                listing.insert(row, whole.at(row));
        }
        if (rows) {
            for (int row = run.first; row < run.first + run.count; ++row) {
                const auto& child = whole.at(row);
                m_parents.insert(child.get(), parent);
                m_rowOf.insert(child.get(), row);
                if (child->children)
                    m_shownChildren.insert(child.get(), *child->children);
            }
            m_shownRows.insert(parent, shown + run.count);
            endInsertRows();
        }
    }
    emit rowsShifted();
}

void FileTreeModel::forgetRow(const FileNode* node)
{
    m_parents.remove(node);
    m_rowOf.remove(node);
    forgetParents(node);
    m_shownChildren.remove(node);
}

void FileTreeModel::showRows(const FileNode* parent, int count)
{
    // A copy: taking in a child's listing may move the folder's own.
    const QList<std::shared_ptr<FileNode>> rows = rowsOf(parent);
    const int first = shownRows(parent);
    for (int row = first; row < first + count; ++row) {
        const auto& child = rows.at(row);
        m_parents.insert(child.get(), parent);
        m_rowOf.insert(child.get(), row);
        if (child->children)
            m_shownChildren.insert(child.get(), *child->children);
    }
    m_shownRows.insert(parent, first + count);
}

void FileTreeModel::forgetParents(const FileNode* parent)
{
    const QList<std::shared_ptr<FileNode>> rows = rowsOf(parent);
    const int shown = shownRows(parent);
    for (int row = 0; row < shown; ++row)
        forgetRow(rows.at(row).get());
    m_shownRows.remove(parent);
    m_piecesDue.remove(parent);
}
