#pragma once

#include "L10n.h"
#include "SessionRecord.h"

#include <QDateTime>
#include <QList>
#include <QString>

// One titled group of a history list: the records of one period, in the order they were given.
struct SessionTimeGroup {
    // The periods in the order every history list shows them.
    enum class Period { Today, Yesterday, ThisWeek, LastWeek, Older };

    QString label;
    QList<SessionRecord> records;

    // The non-empty groups of `records` in period order, each labelled in the interface language. A
    // record is placed by its end time, or by its start time while it has none; weeks start on the
    // locale's first day of the week.
    static QList<SessionTimeGroup> group(const QList<SessionRecord>& records, const L10n& l10n);
    static QList<SessionTimeGroup> group(const QList<SessionRecord>& records, const L10n& l10n, const QDateTime& now,
                                         Qt::DayOfWeek firstDayOfWeek);

    // Today and yesterday are asked first, so yesterday stays yesterday across a week boundary; any
    // later moment that is not today counts as this week.
    static Period period(const QDateTime& date, const QDateTime& now, Qt::DayOfWeek firstDayOfWeek);
    static QString periodLabel(Period period, const L10n& l10n);

    bool operator==(const SessionTimeGroup& other) const { return label == other.label && records == other.records; }
};
