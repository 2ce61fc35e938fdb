/*
 * Feeds a flat list of changed files to a view and paints each row by hand. Setting the files
 * swaps the whole list, and the path and the status code are handed out under separate roles. The
 * delegate reads both back through the index, so it depends on the roles and not on how the list
 * is stored.
 */
#include "ChangedFilesModel.h"

#include "GitColors.h"
#include "GitText.h"

#include <QFontDatabase>
#include <QPainter>

void ChangedFilesModel::setFiles(const QList<GitChangedFile>& files)
{
    beginResetModel();
    m_files = files;
    endResetModel();
}

int ChangedFilesModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_files.size();
}

QVariant ChangedFilesModel::data(const QModelIndex& index, int role) const
{
    // A valid index has no negative row, so only the upper end needs checking.
    if (!index.isValid() || index.row() >= m_files.size())
        return {};
    const GitChangedFile& file = m_files.at(index.row());
    if (role == Qt::DisplayRole)
        return GitText::oneLinePath(file.path);
    if (role == StatusCodeRole)
        return file.statusCode;
    return {};
}

void ChangedFileDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    painter->save();
    const QRect area = option.rect.adjusted(10, 3, -10, -3);
    QFont codeFont = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    codeFont.setPixelSize(10);
    codeFont.setBold(true);
    const QString code = index.data(ChangedFilesModel::StatusCodeRole).toString();
    painter->setFont(codeFont);
    painter->setPen(GitColors::forStatus(code, option.palette));
    painter->drawText(QRect(area.left(), area.top(), 20, area.height()), Qt::AlignCenter, code);
    QFont pathFont = option.font;
    pathFont.setPixelSize(11);
    painter->setFont(pathFont);
    painter->setPen(option.palette.color(QPalette::Text));
    // The 26 pixels are the 20 of the code column and a gap of 6: a row 300 wide leaves 280
    // between its margins and 254 for the path.
    const QRect pathRect(area.left() + 26, area.top(), area.width() - 26, area.height());
    painter->drawText(pathRect, Qt::AlignLeft | Qt::AlignVCenter,
                      QFontMetrics(pathFont).elidedText(index.data().toString(), Qt::ElideLeft, pathRect.width()));
    painter->restore();
}

QSize ChangedFileDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const
{
    QFont pathFont = option.font;
    pathFont.setPixelSize(11);
    // The 6 pixels are the 3 that paint takes off at the top and at the bottom, and the font size
    // is the same; change them together or the text loses room.
    return {0, QFontMetrics(pathFont).height() + 6};
}
