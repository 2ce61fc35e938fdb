#pragma once

#include "BranchSections.h"
#include "L10n.h"

#include <QAbstractListModel>
#include <QStyledItemDelegate>

// The rows of the branch popover: the "Local" header and its branches, then the "Remote" header and
// its branches; a section without branches has no header either.
class BranchListModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role { IsHeaderRole = Qt::UserRole + 1, SubjectRole, RemoteNameRole, IsCurrentRole };

    using QAbstractListModel::QAbstractListModel;

    void setSections(const BranchSections& sections, const L10n& l10n);
    // The branch of a row; none for a header.
    const GitBranch* branch(int row) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    // Headers and the current branch cannot be chosen.
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    struct Row {
        QString header;
        GitBranch branch;
        bool isHeader = false;
    };
    QList<Row> m_rows;
};

// Draws a header or a branch row: the checkmark of the current branch, the name (shortened in its
// middle) over the subject of its last commit, and the remote's name on a capsule.
class BranchRowDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};
