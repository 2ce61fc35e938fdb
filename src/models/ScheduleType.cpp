/*
 * Builds, describes, stores and compares the three kinds of schedule timing. The kind decides
 * which fields count: minutes for an interval, hour and minute for a daily time, and the weekday
 * as well for a weekly one. Display, JSON and equality each switch on it, so a new kind needs a
 * branch in all of them and in fromJson(). Values are not checked against clock or calendar ranges
 * here.
 */
#include "ScheduleType.h"

#include "ScheduleJsonValue.h"

#include <limits>

namespace {

// Indexed by weekday - 1, so weekday 1 is "Sun" and 7 is "Sat".
const char* const kDayNames[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};

QString twoDigits(int value)
{
    return QString::asprintf("%02d", value);
}

}  // namespace

// The time fields are not set for an interval; equality and JSON ignore them for this kind.
ScheduleType ScheduleType::interval(qint64 minutes)
{
    ScheduleType type;
    type.kind = Kind::Interval;
    type.minutes = minutes;
    return type;
}

ScheduleType ScheduleType::daily(int hour, int minute)
{
    ScheduleType type;
    type.kind = Kind::Daily;
    type.hour = hour;
    type.minute = minute;
    return type;
}

ScheduleType ScheduleType::weekly(int weekday, int hour, int minute)
{
    ScheduleType type = daily(hour, minute);
    type.kind = Kind::Weekly;
    type.weekday = weekday;
    return type;
}

QString ScheduleType::displayName() const
{
    switch (kind) {
    case Kind::Interval:
        // Zero and negative counts also take this branch. Above it, 120 gives "Every 2h" and 90
        // gives "Every 1h 30min".
        if (minutes <= 59)
            return QStringLiteral("Every %1min").arg(minutes);
        if (minutes % 60 == 0)
            return QStringLiteral("Every %1h").arg(minutes / 60);
        return QStringLiteral("Every %1h %2min").arg(minutes / 60).arg(minutes % 60);
    case Kind::Daily:
        return QStringLiteral("Daily %1:%2").arg(twoDigits(hour), twoDigits(minute));
    case Kind::Weekly: {
        // fromJson() lets any int through as a weekday, so the range test is what keeps the array
        // index in bounds.
        const QString day = weekday >= 1 && weekday <= 7 ? QString::fromLatin1(kDayNames[weekday - 1])
                                                         : QStringLiteral("?");
        return QStringLiteral("Weekly %1 %2:%3").arg(day, twoDigits(hour), twoDigits(minute));
    }
    }
    // Reached only if kind holds none of the enumerators.
    return QString();
}

QJsonObject ScheduleType::toJson() const
{
    switch (kind) {
    case Kind::Interval:
        // JSON numbers are passed as doubles, which hold whole numbers exactly up to 2^53.
        return {{QStringLiteral("type"), QStringLiteral("interval")}, {QStringLiteral("minutes"), double(minutes)}};
    case Kind::Daily:
        return {{QStringLiteral("type"), QStringLiteral("daily")},
                {QStringLiteral("hour"), hour},
                {QStringLiteral("minute"), minute}};
    case Kind::Weekly:
        return {{QStringLiteral("type"), QStringLiteral("weekly")},
                {QStringLiteral("weekday"), weekday},
                {QStringLiteral("hour"), hour},
                {QStringLiteral("minute"), minute}};
    }
    return {};
}

Result<ScheduleType> ScheduleType::fromJson(const QJsonObject& object)
{
    ScheduleJsonValue json(object);
    const auto type = json.text("type");
    if (!type)
        return json.failure();
    if (*type == QLatin1String("interval")) {
        const auto minutes = json.integer("minutes");
        if (!minutes)
            return json.failure();
        return interval(*minutes);
    }
    if (*type == QLatin1String("daily") || *type == QLatin1String("weekly")) {
        const bool weeklyCase = *type == QLatin1String("weekly");
        // A daily schedule has no weekday, so a placeholder 0 keeps the chain going. Each later
        // read happens only if the one before succeeded, which leaves the first failure as the one
        // reported.
        const auto day = weeklyCase ? json.integer("weekday") : std::optional<qint64>(0);
        const auto hourValue = day ? json.integer("hour") : std::nullopt;
        const auto minuteValue = hourValue ? json.integer("minute") : std::nullopt;
        // The minute is empty whenever any earlier read failed, so this one test makes all three
        // dereferences below valid.
        if (!minuteValue)
            return json.failure();
        // Guards the narrowing to int and nothing more: an hour of 3000000000 is refused, while 25
        // decodes. ScheduleDueCheck then finds no such clock time and does not treat the schedule
        // as due.
        for (const qint64 number : {*day, *hourValue, *minuteValue}) {
            if (number < std::numeric_limits<int>::min() || number > std::numeric_limits<int>::max())
                return Failure(QStringLiteral("the time %1 is out of range").arg(number));
        }
        return weeklyCase ? weekly(int(*day), int(*hourValue), int(*minuteValue)) : daily(int(*hourValue), int(*minuteValue));
    }
    return Failure(QStringLiteral("Unknown schedule type: %1").arg(*type));
}

// Compares only the fields the kind uses, so leftovers in the others cannot make two equal
// schedules differ.
bool ScheduleType::operator==(const ScheduleType& other) const
{
    if (kind != other.kind)
        return false;
    switch (kind) {
    case Kind::Interval:
        return minutes == other.minutes;
    case Kind::Daily:
        return hour == other.hour && minute == other.minute;
    case Kind::Weekly:
        return weekday == other.weekday && hour == other.hour && minute == other.minute;
    }
    return false;
}
