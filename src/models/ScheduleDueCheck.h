#pragma once

#include "AgentSchedule.h"

#include <QDate>
#include <QDateTime>

#include <optional>

// Whether a schedule is due at a moment, in the local time zone (TZ). A daily or weekly time that the
// clocks skip on a day runs when they land after it (02:30 on a 02:00 → 03:00 day runs at 03:00:00);
// a time they pass twice counts from its first occurrence. Weekdays count 1 = Sunday to 7 = Saturday.
namespace ScheduleDueCheck {

bool isDue(const AgentSchedule& schedule, const QDateTime& now);

// The first moment of `day` whose local clock reads hour:minute:00 or later; nothing when the time is
// no clock time or the day never reaches it.
std::optional<QDateTime> firstMomentAtOrAfter(const QDate& day, int hour, int minute);

// 1 = Sunday ... 7 = Saturday.
int weekdayOf(const QDate& day);

}  // namespace ScheduleDueCheck
