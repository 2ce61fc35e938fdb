#pragma once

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
    // Around the rows of a listing that come in after its first rows: rows may go and come above
    // the ones shown.
    void restAboutToArrive();
    void restArrived();

private:
    const QList<std::shared_ptr<FileNode>>& rowsOf(const FileNode* parent) const;
    void adoptRoots();
    // Takes in the whole listing of the roots whose first rows are shown, keeping those rows; false
    // when the listing is another one.
    bool takeInRest(const QList<std::shared_ptr<FileNode>>& whole);
    void adoptChildren(const std::shared_ptr<FileNode>& node);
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
    QHash<const FileNode*, int> m_rowOf;
    // The listing the model last took in for a folder, of which the first shownRows() are rows, so that
    // a new listing removes exactly those.
    QHash<const FileNode*, QList<std::shared_ptr<FileNode>>> m_shownChildren;
    // By folder, the root's under no node.
    QHash<const FileNode*, int> m_shownRows;
    // The folders whose next piece comes on the next turn of the event loop.
    QSet<const FileNode*> m_piecesDue;
    QList<std::shared_ptr<FileNode>> m_roots;
};
