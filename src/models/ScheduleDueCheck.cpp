#include "ScheduleDueCheck.h"

#include <QTime>

#include <algorithm>
#include <limits>
#include <set>

namespace {

constexpr qint64 kDaySeconds = 24 * 60 * 60;

qint64 offsetAt(qint64 epochSeconds)
{
    return QDateTime::fromSecsSinceEpoch(epochSeconds, Qt::LocalTime).offsetFromUtc();
}

// The local clock reading of a moment, counted like epoch seconds (as if local time were UTC).
qint64 localReading(qint64 epochSeconds)
{
    return epochSeconds + offsetAt(epochSeconds);
}

QDate localDate(const QDateTime& moment)
{
    return moment.toLocalTime().date();
}

}  // namespace

int ScheduleDueCheck::weekdayOf(const QDate& day)
{
    return day.dayOfWeek() % 7 + 1;
}

std::optional<QDateTime> ScheduleDueCheck::firstMomentAtOrAfter(const QDate& day, int hour, int minute)
{
    const QTime time(hour, minute);
    if (!day.isValid() || !time.isValid())
        return std::nullopt;
    // Qt turns a skipped or repeated local time into a moment of its own choosing, so the moment is
    // found from the zone's offsets instead: each offset in force around that day proposes one moment,
    // and the earliest moment whose own offset agrees reads exactly hour:minute.
    const qint64 reading = QDateTime(day, time, Qt::UTC).toSecsSinceEpoch();
    std::set<qint64> offsets;
    for (qint64 shift = -kDaySeconds; shift <= kDaySeconds; shift += kDaySeconds / 4)
        offsets.insert(offsetAt(reading + shift));
    std::optional<qint64> earliest;
    qint64 low = std::numeric_limits<qint64>::max();
    qint64 high = std::numeric_limits<qint64>::min();
    for (const qint64 offset : offsets) {
        const qint64 candidate = reading - offset;
        low = std::min(low, candidate);
        high = std::max(high, candidate);
        if (offsetAt(candidate) == offset && (!earliest || candidate < *earliest))
            earliest = candidate;
    }
    if (!earliest) {
        // The clocks skip the time: the answer is the moment they jump, the first one that reads later.
        if (localReading(high) < reading)
            return std::nullopt;
        while (high - low > 1) {
            const qint64 middle = low + (high - low) / 2;
            (localReading(middle) >= reading ? high : low) = middle;
        }
        earliest = localReading(low) >= reading ? low : high;
    }
    const QDateTime moment = QDateTime::fromSecsSinceEpoch(*earliest, Qt::LocalTime);
    if (moment.date() != day)
        return std::nullopt;
    return moment;
}

bool ScheduleDueCheck::isDue(const AgentSchedule& schedule, const QDateTime& now)
{
    const ScheduleType& type = schedule.scheduleType;
    if (type.kind == ScheduleType::Kind::Interval) {
        if (!schedule.lastExecutedAt)
            return true;
        // Whole seconds, as the files keep them. An interval too long to count in seconds never comes;
        // one too far below zero to count is due at every check, as is any of no or fewer minutes.
        if (type.minutes > std::numeric_limits<qint64>::max() / 60)
            return false;
        if (type.minutes < std::numeric_limits<qint64>::min() / 60)
            return true;
        return schedule.lastExecutedAt->secsTo(now) >= type.minutes * 60;
    }
    const QDate today = localDate(now);
    if (type.kind == ScheduleType::Kind::Weekly && weekdayOf(today) != type.weekday)
        return false;
    const std::optional<QDateTime> target = firstMomentAtOrAfter(today, type.hour, type.minute);
    if (!target || now < *target)
        return false;
    return !schedule.lastExecutedAt || localDate(*schedule.lastExecutedAt) != today;
}
