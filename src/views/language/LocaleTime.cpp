#include "language/LocaleTime.h"

#include <QRegularExpression>

QString LocaleTime::hourMinuteFormat(const QLocale& locale)
{
    QString format = locale.timeFormat(QLocale::ShortFormat);
    // Seconds go with the separator before them; a zone goes with the space before it.
    static const QRegularExpression seconds(QStringLiteral("[:.,]?s{1,2}"));
    static const QRegularExpression zone(QStringLiteral("\\s*t+"));
    format.remove(seconds);
    format.remove(zone);
    return format.trimmed();
}

QString LocaleTime::hourMinute(const QTime& time, const QLocale& locale)
{
    return locale.toString(time, hourMinuteFormat(locale));
}

QString LocaleTime::monthDayHourMinute(const QDateTime& dateTime, const QLocale& locale)
{
    // Japanese writes the day after the month with its own counter and no space ("12月17日").
    const QString monthDay = locale.language() == QLocale::Japanese ? QStringLiteral("MMMd\u65E5") : QStringLiteral("MMM d");
    return locale.toString(dateTime.date(), monthDay) + QLatin1Char(' ') + hourMinute(dateTime.time(), locale);
}
