#pragma once

#include "AgentSchedule.h"

#include <QAbstractListModel>
#include <QList>
#include <QUuid>

class ScheduleReader;

// The local schedules of one group of the Schedules tab, in the store's order, and how many live
// sessions each has, following the live sessions as they start and end. The tab makes the groups and
// hands each its schedules; the same schedules in the same order change those rows only, so the list
// redraws no more than what changed. A row's display text is the schedule's agent name.
class ScheduleListModel : public QAbstractListModel {
    Q_OBJECT

public:
    enum Role { IdRole = Qt::UserRole + 1, EnabledRole, LiveSessionCountRole };

    explicit ScheduleListModel(const ScheduleReader& schedules, QObject* parent = nullptr);

    void setSchedules(const QList<AgentSchedule>& schedules);
    const QList<AgentSchedule>& schedules() const { return m_schedules; }
    const AgentSchedule& schedule(int row) const { return m_schedules.at(row); }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;

private:
    const ScheduleReader& m_state;
    QList<AgentSchedule> m_schedules;
};
