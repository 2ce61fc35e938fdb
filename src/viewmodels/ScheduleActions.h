#pragma once

#include "AgentSchedule.h"

#include <QDateTime>
#include <QUuid>

#include <functional>

class ScheduleManager;

// What the Schedules tab, the schedule sheets, the editor and the agent inspector do to the local
// schedules; what they read of them is the store's `ScheduleReader`. Owned by the store, over its
// schedule manager, which keeps the files and runs the schedules. GUI thread only.
class ScheduleActions {
public:
    explicit ScheduleActions(ScheduleManager& manager);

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

private:
    ScheduleManager& m_manager;
};
