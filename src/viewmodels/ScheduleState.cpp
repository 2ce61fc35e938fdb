/*
 * Presents the schedule manager to the views as one object with reads, operations and signals.
 * Reads go straight to the manager, so there is no second copy that could fall out of step.
 * Operations go the same way, and the manager's signals are passed on under the same names for
 * views to read again.
 */
#include "ScheduleState.h"

#include "ScheduleManager.h"

ScheduleState::ScheduleState(ScheduleManager& manager, QObject* parent) : QObject(parent), m_manager(manager)
{
    // Signal to signal connections: listeners depend on this object and need not know the manager.
    connect(&manager, &ScheduleManager::schedulesChanged, this, &ScheduleState::schedulesChanged);
    connect(&manager, &ScheduleManager::executionHistoryChanged, this, &ScheduleState::executionHistoryChanged);
    connect(&manager, &ScheduleManager::liveSessionsChanged, this, &ScheduleState::liveSessionsChanged);
}

const QList<AgentSchedule>& ScheduleState::schedules() const
{
    return m_manager.schedules();
}

std::optional<AgentSchedule> ScheduleState::schedule(const QUuid& id) const
{
    return m_manager.schedule(id);
}

QList<AgentSchedule> ScheduleState::schedulesForAgent(const QString& agentName) const
{
    return m_manager.schedulesForAgent(agentName);
}

const QList<ScheduleExecution>& ScheduleState::executionHistory() const
{
    return m_manager.executionHistory();
}

// Walks the history from its newest entry, so the first matches are the newest runs. With limit 2
// and a history of A3, B1, A2, A1, asking for A gives A3 and A2.
QList<ScheduleExecution> ScheduleState::executionsOf(const QUuid& scheduleId, int limit) const
{
    QList<ScheduleExecution> runs;
    for (const ScheduleExecution& execution : m_manager.executionHistory()) {
        // Tested before a run is added, so a limit of zero or less gives an empty list.
        if (runs.size() >= limit)
            break;
        if (execution.scheduleId == scheduleId)
            runs.append(execution);
    }
    return runs;
}

int ScheduleState::liveSessionCount(const QUuid& scheduleId) const
{
    return m_manager.liveSessionCount(scheduleId);
}

void ScheduleState::addSchedule(const AgentSchedule& schedule)
{
    m_manager.addSchedule(schedule);
}

// Fetch, edit a copy, then compare. The untouched original is kept for that comparison, and true
// means the schedule was found, even when nothing changed.
bool ScheduleState::editSchedule(const QUuid& id, const std::function<void(AgentSchedule&)>& edit)
{
    std::optional<AgentSchedule> stored = m_manager.schedule(id);
    if (!stored)
        return false;
    AgentSchedule edited = *stored;
    edit(edited);
    // Set after the edit has run, so an edit that assigns a different id cannot redirect the
    // update to another schedule.
    edited.id = id;
    // An edit that leaves all as it was does not reach the manager.
    if (edited != *stored)
        m_manager.updateSchedule(edited);
    return true;
}

void ScheduleState::setEnabled(const QUuid& id, bool enabled)
{
    // Going through editSchedule means an unknown id is ignored and setting the current value
    // again causes no update.
    editSchedule(id, [enabled](AgentSchedule& schedule) { schedule.isEnabled = enabled; });
}

void ScheduleState::duplicateSchedule(const QUuid& id, const QDateTime& now)
{
    std::optional<AgentSchedule> copy = m_manager.schedule(id);
    if (!copy)
        return;
    // The new id must be in place before the copy is added, or two schedules would share one.
    copy->id = QUuid::createUuid();
    copy->createdAt = now;
    copy->lastExecutedAt.reset();
    copy->lastError.reset();
    copy->isEnabled = false;
    m_manager.addSchedule(*copy);
}

void ScheduleState::deleteSchedule(const QUuid& id)
{
    // The manager deletes by schedule, not by id, so the stored one is looked up first; an unknown
    // id does nothing.
    if (const std::optional<AgentSchedule> stored = m_manager.schedule(id))
        m_manager.deleteSchedule(*stored);
}

void ScheduleState::moveSchedule(const QUuid& fromId, const QUuid& toId)
{
    m_manager.moveSchedule(fromId, toId);
}

void ScheduleState::runNow(const QUuid& id)
{
    m_manager.runNow(id);
}

void ScheduleState::finishWrites()
{
    m_manager.finishWrites();
}
