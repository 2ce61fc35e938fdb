#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>

// Times as the user's locale writes them, with exactly the parts the interface shows.
class LocaleTime {
public:
    // Hour and minute, with the locale's AM/PM marker where it uses one; never seconds.
    static QString hourMinute(const QTime& time, const QLocale& locale = QLocale());
    // Abbreviated month, day, hour and minute; no year, weekday or seconds.
    static QString monthDayHourMinute(const QDateTime& dateTime, const QLocale& locale = QLocale());
    // The locale's short time format without its seconds and time zone.
    static QString hourMinuteFormat(const QLocale& locale);
};
