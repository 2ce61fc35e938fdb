#pragma once

#include "GitChangedFile.h"

#include <QAbstractListModel>
#include <QStyledItemDelegate>

// The commit popover's file list: one row per changed file, in git's order.
class ChangedFilesModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role { StatusCodeRole = Qt::UserRole + 1 };

    using QAbstractListModel::QAbstractListModel;

    void setFiles(const QList<GitChangedFile>& files);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    QList<GitChangedFile> m_files;
};

// Draws the status code in its colour in a narrow column, then the path on one line, its beginning
// giving way so that the file's name stays visible.
class ChangedFileDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};
