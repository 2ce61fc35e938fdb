/*
 * Turns requests about a schedule id into calls on the schedule manager. Editing and duplicating
 * fetch the schedule, change a copy and hand that back, so the manager sees finished values; the
 * remaining calls pass through with little or no work. No schedule is held here between calls.
 */
#include "ScheduleActions.h"

#include "ScheduleManager.h"

ScheduleActions::ScheduleActions(ScheduleManager& manager) : m_manager(manager)
{
}

void ScheduleActions::addSchedule(const AgentSchedule& schedule)
{
    m_manager.addSchedule(schedule);
}

bool ScheduleActions::editSchedule(const QUuid& id, const std::function<void(AgentSchedule&)>& edit)
{
    // Fetched anew for the edit, so the change is applied to the current values and not to what a
    // view read earlier.
    std::optional<AgentSchedule> stored = m_manager.schedule(id);
    if (!stored)
        return false;
    AgentSchedule edited = *stored;
    edit(edited);
    // The edit gets the whole schedule and could overwrite the id; restoring it keeps the update
    // aimed at the same schedule.
    edited.id = id;
    if (edited != *stored)
        m_manager.updateSchedule(edited);
    return true;
}

void ScheduleActions::setEnabled(const QUuid& id, bool enabled)
{
    editSchedule(id, [enabled](AgentSchedule& schedule) { schedule.isEnabled = enabled; });
}

void ScheduleActions::duplicateSchedule(const QUuid& id, const QDateTime& now)
{
    std::optional<AgentSchedule> copy = m_manager.schedule(id);
    if (!copy)
        return;
    copy->id = QUuid::createUuid();
    copy->createdAt = now;
    // Run results belong to the original, so the copy starts without them.
    copy->lastExecutedAt.reset();
    copy->lastError.reset();
    copy->isEnabled = false;
    m_manager.addSchedule(*copy);
}

void ScheduleActions::deleteSchedule(const QUuid& id)
{
    if (const std::optional<AgentSchedule> stored = m_manager.schedule(id))
        m_manager.deleteSchedule(*stored);
}

void ScheduleActions::moveSchedule(const QUuid& fromId, const QUuid& toId)
{
    m_manager.moveSchedule(fromId, toId);
}

void ScheduleActions::runNow(const QUuid& id)
{
    m_manager.runNow(id);
}

void ScheduleActions::finishWrites()
{
    m_manager.finishWrites();
}
