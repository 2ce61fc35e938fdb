#pragma once

#include <QString>
#include <QUuid>

// One local schedule that starts a session of an agent on a timetable. The schedules' own work fills
// in the timetable, prompt and file form; panes hold a copy while its editor tab is open.
struct AgentSchedule {
    QUuid id = QUuid::createUuid();
    // The agent to start; also the schedule editor tab's title.
    QString agentName;

    bool operator==(const AgentSchedule& other) const { return id == other.id && agentName == other.agentName; }
    bool operator!=(const AgentSchedule& other) const { return !(*this == other); }
};
