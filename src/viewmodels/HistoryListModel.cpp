/*
 * Copies the history records that pass the filter into a list of its own and serves rows from that
 * copy. Construction, a recordsChanged signal and a differing filter all end in relist(), which
 * replaces the whole copy inside a model reset, so the row count and the rows' data change
 * together.
 */
#include "HistoryListModel.h"

#include "SessionHistoryReader.h"

HistoryListModel::HistoryListModel(const SessionHistoryReader& history, QObject* parent)
    : QAbstractListModel(parent), m_history(history)
{
    connect(&m_history, &SessionHistoryReader::recordsChanged, this, &HistoryListModel::relist);
    relist();
}

void HistoryListModel::setFilter(const Filter& filter)
{
    if (filter == m_filter)
        return;
    m_filter = filter;
    relist();
}

bool HistoryListModel::historyIsEmpty() const
{
    return m_history.records().isEmpty();
}

void HistoryListModel::relist()
{
    beginResetModel();
    // An empty name is turned into no name, so the query gets either a text to look for or
    // nothing.
    const std::optional<QString> agentName =
        m_filter.agentName.isEmpty() ? std::nullopt : std::optional<QString>(m_filter.agentName);
    m_records = m_history.allRecords(m_filter.projectPath, agentName, m_filter.resumableOnly, m_filter.excludingIds);
    endResetModel();
}

int HistoryListModel::rowCount(const QModelIndex& parent) const
{
    // A valid parent is a row, and rows of a flat list have no children.
    return parent.isValid() ? 0 : int(m_records.size());
}

QVariant HistoryListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() < 0 || index.row() >= m_records.size())
        return {};
    const SessionRecord& record = m_records.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
        return record.agentName;
    case IdRole:
        return record.id;
    case ResumableRole:
        return record.claudeResumeId.has_value();
    default:
        return {};
    }
}

QHash<int, QByteArray> HistoryListModel::roleNames() const
{
    QHash<int, QByteArray> names = QAbstractListModel::roleNames();
    names.insert(IdRole, "id");
    names.insert(ResumableRole, "resumable");
    return names;
}
