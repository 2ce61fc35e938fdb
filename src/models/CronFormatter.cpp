/*
 * Splits a cron expression into fields and tests them against a few shapes, from hourly to weekly.
 * The tests run in order and each relies on the earlier ones; a failed shape test hands the
 * expression back untouched.
 */
#include "CronFormatter.h"

#include <QStringList>

namespace CronFormatter {

namespace {

QString weekdayName(const QString& field)
{
    // Cron counts Sunday as both 0 and 7, so the name stands at each end of the table.
    static const char* const kNames[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday",
                                         "Sunday"};
    if (field == QLatin1String("1-5"))
        return QStringLiteral("Weekdays");
    // The range check keeps the index within the eight names: "5" gives index 5, Friday.
    if (field.size() == 1 && field.at(0) >= QLatin1Char('0') && field.at(0) <= QLatin1Char('7'))
        return QString::fromLatin1(kNames[field.at(0).unicode() - '0']);
    return field;
}

QString zeroFilled(const QString& field)
{
    return field.size() == 1 ? QLatin1Char('0') + field : field;
}

}  // namespace

QString describe(const QString& expression)
{
    const QStringList fields = expression.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (fields.size() != 5)
        return expression;
    const auto isStar = [&fields](int index) { return fields.at(index) == QLatin1String("*"); };
    const QString& minute = fields.at(0);
    const QString& hour = fields.at(1);
    const QString& weekday = fields.at(4);
    if (isStar(0))
        return expression;
    if (isStar(1) && isStar(2) && isStar(3) && isStar(4))
        return QStringLiteral("Every hour at :") + zeroFilled(minute);
    // Past this point day of month and month are stars, so only the weekday is left to decide.
    if (isStar(1) || !isStar(2) || !isStar(3))
        return expression;
    const QString time = zeroFilled(hour) + QLatin1Char(':') + zeroFilled(minute) + QStringLiteral(" UTC");
    if (isStar(4))
        return QStringLiteral("Daily at ") + time;
    if (weekday == QLatin1String("1-5"))
        return QStringLiteral("Weekdays at ") + time;
    return weekdayName(weekday) + QStringLiteral(" at ") + time;
}

}  // namespace CronFormatter
