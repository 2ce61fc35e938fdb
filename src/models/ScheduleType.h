#pragma once

#include "Result.h"

#include <QJsonObject>
#include <QString>

#include <optional>

// When a local schedule runs: every n minutes, daily at a clock time, or weekly on one weekday at a
// clock time. Weekdays count from 1 = Sunday to 7 = Saturday.
struct ScheduleType {
    enum class Kind { Interval, Daily, Weekly };

    Kind kind = Kind::Interval;
    qint64 minutes = 60;  // Interval only.
    int weekday = 2;      // Weekly only.
    int hour = 9;         // Daily and weekly.
    int minute = 0;       // Daily and weekly.

    static ScheduleType interval(qint64 minutes);
    static ScheduleType daily(int hour, int minute);
    static ScheduleType weekly(int weekday, int hour, int minute);

    // The short English label shown wherever a schedule is listed ("Every 1h 30min", "Daily 09:05",
    // "Weekly Mon 09:00"); an unknown weekday shows as "?".
    QString displayName() const;

    // Keys "type" and the case's numbers.
    QJsonObject toJson() const;
    // Fails saying why when "type" names no case or a number is missing or not an integer. Any
    // integer is taken as it is (an interval of 0 or fewer minutes included); the due check gives it
    // its meaning.
    static Result<ScheduleType> fromJson(const QJsonObject& object);

    bool operator==(const ScheduleType& other) const;
    bool operator!=(const ScheduleType& other) const { return !(*this == other); }
};
