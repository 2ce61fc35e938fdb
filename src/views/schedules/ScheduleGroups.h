#pragma once

#include "AgentSchedule.h"
#include "Project.h"

#include <QList>
#include <QString>

// The Schedules tab's groups: one per project folder holding project schedules, titled with the
// registered project's name (else the folder's own name), then the user's schedules. Cloud schedules
// belong to no group.
struct ScheduleGroup {
    // The project folder, empty for the user's group; tells groups apart when two projects share a name.
    QString key;
    QString title;
    QList<AgentSchedule> schedules;
};

namespace ScheduleGroups {

// Project groups first, by where their name first comes in `projects` (most recently opened first),
// projects of one name by their folder, unregistered folders after them by name; inside a group the
// schedules keep the store's order. The user's group, titled `userTitle`, comes last when it has any.
QList<ScheduleGroup> make(const QList<AgentSchedule>& schedules, const QList<Project>& projects,
                          const QString& userTitle);

}  // namespace ScheduleGroups
