#pragma once

#include "AgentSchedule.h"

#include <functional>

class RuntimeClock;
class ScheduleActions;
class L10n;
class QMenu;

// The menu of a schedule row: Run Now, Enable or Disable, Edit, Duplicate (in the sidebar), Delete.
// Edit and Delete go to the caller, which opens the edit sheet or asks (or deletes) as it sees fit.
namespace ScheduleContextMenu {

struct Actions {
    std::function<void(const AgentSchedule&)> edit;
    std::function<void(const AgentSchedule&)> remove;
    bool offersDuplicate = false;
};

void populate(QMenu& menu, const AgentSchedule& schedule, ScheduleActions& schedules, RuntimeClock& clock, const L10n& l10n,
              const Actions& actions);

}  // namespace ScheduleContextMenu
