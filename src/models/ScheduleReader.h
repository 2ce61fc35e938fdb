#pragma once

#include "AgentSchedule.h"
#include "ScheduleExecution.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QUuid>

#include <optional>

// The local schedules as those who only read them see them: the list, the execution history and each
// schedule's live sessions, with a signal after each kind of change. The schedule service keeps them
// and is the one implementation; the views reach it through the store (`appState.schedules()`), and
// what they do to a schedule is a named store operation (`appState.scheduleActions()`).
class ScheduleReader : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    virtual const QList<AgentSchedule>& schedules() const = 0;
    virtual std::optional<AgentSchedule> schedule(const QUuid& id) const = 0;
    // Exact, case-sensitive name match, in list order.
    virtual QList<AgentSchedule> schedulesForAgent(const QString& agentName) const = 0;
    // Newest first.
    virtual const QList<ScheduleExecution>& executionHistory() const = 0;
    // The schedule's newest runs, at most `limit`.
    virtual QList<ScheduleExecution> executionsOf(const QUuid& scheduleId, int limit) const = 0;
    // The live sessions the schedule started.
    virtual int liveSessionCount(const QUuid& scheduleId) const = 0;

signals:
    void schedulesChanged();
    void executionHistoryChanged();
    void liveSessionsChanged();
};
