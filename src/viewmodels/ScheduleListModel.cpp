/*
 * Feeds one list of schedules to a Qt view. New lists come in through setSchedules, which compares
 * ids row by row to choose between a full reset and a change of single rows. Live session counts
 * are not stored: data asks the reader for them, and the reader's signal makes views ask again.
 */
#include "ScheduleListModel.h"

#include "ScheduleReader.h"

ScheduleListModel::ScheduleListModel(const ScheduleReader& schedules, QObject* parent)
    : QAbstractListModel(parent), m_state(schedules)
{
    // The signal names no schedule, so the count of every row is announced. An empty list is
    // skipped because it has no first or last row to name.
    connect(&m_state, &ScheduleReader::liveSessionsChanged, this, [this] {
        if (!m_schedules.isEmpty())
            emit dataChanged(index(0), index(int(m_schedules.size()) - 1), {LiveSessionCountRole});
    });
}

void ScheduleListModel::setSchedules(const QList<AgentSchedule>& schedules)
{
    // The size test comes first and stops the loop, so the old list is not indexed past its end.
    bool sameRows = schedules.size() == m_schedules.size();
    for (int index = 0; sameRows && index < schedules.size(); ++index)
        sameRows = schedules.at(index).id == m_schedules.at(index).id;
    if (!sameRows) {
        beginResetModel();
        m_schedules = schedules;
        endResetModel();
        return;
    }
    // Changed rows are announced as one span: if rows 1 and 4 differ, views refresh 1 to 4,
    // including the equal rows between.
    int firstChanged = -1;
    int lastChanged = -1;
    for (int row = 0; row < schedules.size(); ++row) {
        if (schedules.at(row) == m_schedules.at(row))
            continue;
        // Stored before the signal goes out, because views read the new values back through data.
        m_schedules[row] = schedules.at(row);
        if (firstChanged < 0)
            firstChanged = row;
        lastChanged = row;
    }
    if (firstChanged >= 0)
        emit dataChanged(index(firstChanged), index(lastChanged));
}

int ScheduleListModel::rowCount(const QModelIndex& parent) const
{
    // A flat list: rows exist under the invalid root index, and a row has no children.
    return parent.isValid() ? 0 : int(m_schedules.size());
}

QVariant ScheduleListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() < 0 || index.row() >= m_schedules.size())
        return {};
    const AgentSchedule& schedule = m_schedules.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
        return schedule.agentName;
    case Qt::AccessibleDescriptionRole:
        return schedule.scheduleType.displayName();
    case IdRole:
        return schedule.id;
    case EnabledRole:
        return schedule.isEnabled;
    case LiveSessionCountRole:
        return m_state.liveSessionCount(schedule.id);
    default:
        return {};
    }
}

QHash<int, QByteArray> ScheduleListModel::roleNames() const
{
    // Starts from the inherited names so that the standard roles stay reachable by name.
    QHash<int, QByteArray> names = QAbstractListModel::roleNames();
    names.insert(IdRole, "id");
    names.insert(EnabledRole, "enabled");
    names.insert(LiveSessionCountRole, "liveSessionCount");
    return names;
}
