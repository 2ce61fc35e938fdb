/*
 * Holds a flat list of rows for a list view and spaces them out. setRows() works out the gaps,
 * compares the new rows with the held ones through sameKey() and sameHeight(), then either
 * refreshes them in place or resets the model. groups() reads the same flat list back as headers
 * with their entries.
 */
#include "lists/CatalogueListModel.h"

namespace {

constexpr int kOuterGap = 12;
constexpr int kUnderHeaderGap = 6;
constexpr int kBetweenRowsGap = 2;

}  // namespace

CatalogueListModel::CatalogueListModel(QObject* parent) : QAbstractListModel(parent) {}

void CatalogueListModel::setRows(QList<CatalogueListRow> rows)
{
    // The gaps come before the comparison because sameHeight() looks at them. A header, two agents
    // and another header get 12, 6, 2 and 12 above, and only the last row gets 12 below.
    for (int index = 0; index < rows.size(); ++index) {
        CatalogueListRow& row = rows[index];
        if (index == 0 || row.isHeader())
            row.gapAbove = kOuterGap;
        else
            row.gapAbove = rows.at(index - 1).isHeader() ? kUnderHeaderGap : kBetweenRowsGap;
        row.gapBelow = index == rows.size() - 1 ? kOuterGap : 0;
    }
    // Rows whose height may change are laid out anew, which only a reset asks of the view.
    bool sameRows = rows.size() == m_rows.size();
    for (int index = 0; sameRows && index < rows.size(); ++index)
        sameRows = rows.at(index).sameKey(m_rows.at(index)) && rows.at(index).sameHeight(m_rows.at(index));
    if (sameRows) {
        m_rows = rows;
        // An empty list has no last row to name, so replacing nothing with nothing sends no
        // signal.
        if (!m_rows.isEmpty())
            emit dataChanged(createIndex(0, 0), createIndex(m_rows.size() - 1, 0));
        return;
    }
    beginResetModel();
    m_rows = rows;
    endResetModel();
}

int CatalogueListModel::indexOfItem(const QUuid& id) const
{
    for (int index = 0; index < m_rows.size(); ++index) {
        if (m_rows.at(index).isItem() && m_rows.at(index).id == id)
            return index;
    }
    return -1;
}

QList<CatalogueListModel::Group> CatalogueListModel::groups(CatalogueListRow::Kind headerKind) const
{
    QList<Group> groups;
    bool inGroup = false;
    for (const CatalogueListRow& row : m_rows) {
        if (row.isHeader()) {
            // A header of the other kind closes the open group, and rows before the first wanted
            // header belong to none.
            inGroup = row.kind == headerKind;
            if (inGroup)
                groups.append({row, {}, false});
        } else if (inGroup) {
            if (row.kind == CatalogueListRow::Kind::Placeholder)
                groups.last().showsPlaceholder = true;
            else
                groups.last().rows.append(row);
        }
    }
    return groups;
}

int CatalogueListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant CatalogueListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const CatalogueListRow& row = m_rows.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
        return row.shownTitle();
    case Qt::ToolTipRole:
        return row.folder.isEmpty() ? QVariant() : QVariant(row.folder);
    default:
        return {};
    }
}
