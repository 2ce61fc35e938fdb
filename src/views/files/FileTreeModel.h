#pragma once

#include "FileListingChange.h"
#include "FileNode.h"

#include <QAbstractItemModel>
#include <QHash>
#include <QSet>

#include <memory>

class FileTreeState;

// The file tree's nodes as an item model: a folder's rows are its listed children, so a folder not
// yet listed has none. Follows the state's roots and every folder's new listing; the state keeps the
// nodes alive, and each index points at its node. A listing comes in as rows a piece at a time, each
// piece fetched when the view lays out or scrolls to the end of what it has, so that a folder of a
// hundred thousand entries shows its first rows at once and no piece holds the window long.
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
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;

    // The node of an index; none for an invalid one.
    std::shared_ptr<FileNode> node(const QModelIndex& index) const;
    // The index of a listed node; invalid when the model does not hold it (or not yet as a row).
    QModelIndex indexOf(const FileNode* node) const;
    // Fetches the rows down to the node (its folders' rows up to it), so that it has an index.
    void fetchThrough(const std::shared_ptr<FileNode>& node);

signals:
    // Around a listing taken in by the rows that went and came (the rest of a listing whose first rows
    // came ahead, a listing that followed the disk): rows may go and come above the ones shown.
    void rowsAboutToShift();
    void rowsShifted();

private:
    const QList<std::shared_ptr<FileNode>>& rowsOf(const FileNode* parent) const;
    void adoptRoots();
    // Shows the roots anew, their first piece as rows.
    void resetRoots();
    // Takes in the whole listing of the roots whose first rows are shown, keeping those rows; false
    // when the listing is another one.
    bool takeInRest(const QList<std::shared_ptr<FileNode>>& whole);
    void adoptChildren(const std::shared_ptr<FileNode>& node);
    // Takes in the new listing of the folder (none: the roots) by removing the rows that went and
    // inserting those that came, run by run, so that every other row, and the view's place, stays.
    void followListing(const std::shared_ptr<FileNode>& folder, const FileListingChange& change);
    QList<std::shared_ptr<FileNode>>& listingOf(const FileNode* parent) { return parent ? m_shownChildren[parent] : m_roots; }
    // The node's row among its parent's; the row recorded for it, once the rows before it went or came,
    // is looked for near where it was, else the parent's rows are counted again.
    int rowOf(const FileNode* node, const FileNode* parent) const;
    // A row going: the node and whatever below it was taken in.
    void forgetRow(const FileNode* node);
    // Makes the next `count` listed children of `parent` rows: records each one's parent and row, and
    // takes in the listing of each that is listed, none of it a row yet.
    void showRows(const FileNode* parent, int count);
    // How many of the folder's listed children are rows; the next piece to show.
    int shownRows(const FileNode* parent) const { return m_shownRows.value(parent); }
    int nextPiece(const FileNode* parent) const;
    void showNextPiece(const FileNode* folder);
    void forgetParents(const FileNode* parent);

    FileTreeState& m_tree;
    QHash<const FileNode*, const FileNode*> m_parents;
    // Exact when recorded; rows after a listing's change keep theirs until looked up (rowOf()).
    mutable QHash<const FileNode*, int> m_rowOf;
    // The listing the model last took in for a folder, of which the first shownRows() are rows, so that
    // a new listing removes exactly those.
    QHash<const FileNode*, QList<std::shared_ptr<FileNode>>> m_shownChildren;
    // By folder, the root's under no node.
    QHash<const FileNode*, int> m_shownRows;
    // The folders whose next piece comes on the next turn of the event loop.
    QSet<const FileNode*> m_piecesDue;
    QList<std::shared_ptr<FileNode>> m_roots;
};
