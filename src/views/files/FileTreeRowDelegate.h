#pragma once

#include <QStyledItemDelegate>

#include <functional>
#include <memory>

struct FileNode;

// Draws a file-tree row: the selection or active-file mark, the drop mark, the type symbol in its
// colour and the name, dimmed while the item is cut. Edits the name inline for a rename.
class FileTreeRowDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    struct RowState {
        bool selected = false;
        bool activeFile = false;
        bool dropTarget = false;
        bool cut = false;
    };
    using StateOf = std::function<RowState(const std::shared_ptr<FileNode>&)>;
    using NodeOf = std::function<std::shared_ptr<FileNode>(const QModelIndex&)>;

    FileTreeRowDelegate(NodeOf nodeOf, StateOf stateOf, QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    // Draws a folder's and a file's row parts once, out of sight: the first rows a project shows then
    // paint without first loading the row font's glyphs and the symbols.
    static void prepare(const QPalette& palette, qreal devicePixelRatio);
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    // The field starts with the node's name; its text goes to the store through the tree, never into
    // the model.
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;

private:
    NodeOf m_nodeOf;
    StateOf m_stateOf;
};
