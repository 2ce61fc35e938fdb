/*
 * Distributes session records over titled groups by how recent they are. The short group()
 * supplies the clock and the locale's week start, and the full one does the work: period() picks a
 * bucket for a record, and periodLabel() names the buckets that are not empty. With the current
 * time and first weekday passed in, the grouping does not depend on the system clock.
 */
#include "SessionTimeGroup.h"

#include <QLocale>

#include <array>

namespace {

// A Period also serves as an index into the buckets, so this list must name each enumerator once,
// and their values must run from 0 without gaps.
constexpr std::array kPeriodsInOrder {SessionTimeGroup::Period::Today, SessionTimeGroup::Period::Yesterday,
                                      SessionTimeGroup::Period::ThisWeek, SessionTimeGroup::Period::LastWeek,
                                      SessionTimeGroup::Period::Older};

QDateTime startOfDay(const QDate& day, const QDateTime& like)
{
    return QDateTime(day, QTime(0, 0), like.timeSpec());
}

}  // namespace

QList<SessionTimeGroup> SessionTimeGroup::group(const QList<SessionRecord>& records, const L10n& l10n)
{
    return group(records, l10n, QDateTime::currentDateTime(), QLocale().firstDayOfWeek());
}

QList<SessionTimeGroup> SessionTimeGroup::group(const QList<SessionRecord>& records, const L10n& l10n,
                                                const QDateTime& now, Qt::DayOfWeek firstDayOfWeek)
{
    std::array<QList<SessionRecord>, kPeriodsInOrder.size()> buckets;
    for (const SessionRecord& record : records) {
        const QDateTime date = record.endedAt.value_or(record.startedAt);
        buckets[static_cast<size_t>(period(date, now, firstDayOfWeek))].append(record);
    }
    QList<SessionTimeGroup> groups;
    for (const Period period : kPeriodsInOrder) {
        const QList<SessionRecord>& bucket = buckets[static_cast<size_t>(period)];
        if (!bucket.isEmpty())
            groups.append(SessionTimeGroup {periodLabel(period, l10n), bucket});
    }
    return groups;
}

SessionTimeGroup::Period SessionTimeGroup::period(const QDateTime& date, const QDateTime& now,
                                                  Qt::DayOfWeek firstDayOfWeek)
{
    // The calendar day is read from this value, so it must first be expressed in the time spec of
    // now.
    const QDateTime local = date.toTimeSpec(now.timeSpec());
    const QDate today = now.date();
    if (local.date() == today)
        return Period::Today;
    if (local.date() == today.addDays(-1))
        return Period::Yesterday;
    // Days since the week began; adding 7 keeps the remainder from going negative. With Monday
    // first, a Sunday gives (7 - 1 + 7) % 7 = 6; with Sunday first, a Monday gives (1 - 7 + 7) % 7
    // = 1.
    const int daysIntoWeek = (today.dayOfWeek() - static_cast<int>(firstDayOfWeek) + 7) % 7;
    const QDateTime startOfThisWeek = startOfDay(today.addDays(-daysIntoWeek), now);
    if (local >= startOfThisWeek)
        return Period::ThisWeek;
    if (local >= startOfDay(startOfThisWeek.date().addDays(-7), now))
        return Period::LastWeek;
    return Period::Older;
}

QString SessionTimeGroup::periodLabel(Period period, const L10n& l10n)
{
    switch (period) {
    case Period::Today:
        return l10n.text(QStringLiteral("Today"), QStringLiteral("今日"));
    case Period::Yesterday:
        return l10n.text(QStringLiteral("Yesterday"), QStringLiteral("昨日"));
    case Period::ThisWeek:
        return l10n.text(QStringLiteral("This Week"), QStringLiteral("今週"));
    case Period::LastWeek:
        return l10n.text(QStringLiteral("Last Week"), QStringLiteral("先週"));
    case Period::Older:
        return l10n.text(QStringLiteral("Older"), QStringLiteral("それ以前"));
    }
    return QString();
}
