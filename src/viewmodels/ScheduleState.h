#pragma once

#include "AgentSchedule.h"
#include "ScheduleExecution.h"

#include <QList>
#include <QObject>
#include <QUuid>

#include <functional>
#include <optional>

class ScheduleManager;

// The local schedules as the views see them: the list, the execution history and each schedule's
// live sessions, with the operations the Schedules tab, the schedule sheets, the editor and the agent
// inspector call. Owned by the store, over the store's schedule manager, which keeps the files and
// runs the schedules. GUI thread only.
class ScheduleState : public QObject {
    Q_OBJECT

public:
    explicit ScheduleState(ScheduleManager& manager, QObject* parent = nullptr);

    const QList<AgentSchedule>& schedules() const;
    std::optional<AgentSchedule> schedule(const QUuid& id) const;
    // Exact, case-sensitive name match, in list order.
    QList<AgentSchedule> schedulesForAgent(const QString& agentName) const;
    // Newest first.
    const QList<ScheduleExecution>& executionHistory() const;
    // The schedule's newest runs, at most `limit`.
    QList<ScheduleExecution> executionsOf(const QUuid& scheduleId, int limit) const;
    int liveSessionCount(const QUuid& scheduleId) const;

    void addSchedule(const AgentSchedule& schedule);
    // Applies `edit` to the stored schedule of that id and saves it, leaving every field the edit does
    // not touch (its last run and error, whether it is on) as stored. False, changing nothing, when no
    // schedule has the id (it was deleted meanwhile).
    bool editSchedule(const QUuid& id, const std::function<void(AgentSchedule&)>& edit);
    void setEnabled(const QUuid& id, bool enabled);
    // A switched-off copy with a new id and creation time, without run results, appended.
    void duplicateSchedule(const QUuid& id, const QDateTime& now);
    void deleteSchedule(const QUuid& id);
    // Puts `fromId` just before `toId` and saves the order.
    void moveSchedule(const QUuid& fromId, const QUuid& toId);
    void runNow(const QUuid& id);
    // Blocks until the schedule files hold every change so far; for tests and benchmarks.
    void finishWrites();

signals:
    void schedulesChanged();
    void executionHistoryChanged();
    void liveSessionsChanged();

private:
    ScheduleManager& m_manager;
};
