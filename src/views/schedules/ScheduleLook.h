#pragma once

#include "AgentSchedule.h"

#include <QColor>
#include <QList>
#include <QString>

class L10n;
class QWidget;
struct Agent;

// What the schedule views share: the symbol of a timetable kind, the colour of the agent a schedule
// names, and the fixed menus of intervals and weekdays.
namespace ScheduleLook {

// "arrow.clockwise", "sun.max" or "calendar".
QString kindSymbol(ScheduleType::Kind kind);
// The colour of the first listed agent of the schedule's name; gray when none is listed.
QColor agentColor(const QList<Agent>& agents, const QString& agentName);

struct MenuEntry {
    qint64 value;
    QString label;
};
// The eleven intervals, in minutes.
QList<MenuEntry> intervalEntries(const L10n& l10n);
// Sunday (1) to Saturday (7).
QList<MenuEntry> weekdayEntries(const L10n& l10n);
// "Interval", "Daily", "Weekly".
QString kindName(ScheduleType::Kind kind, const L10n& l10n);

}  // namespace ScheduleLook
