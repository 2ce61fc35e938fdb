/*
 * Checks how sessions are placed in periods such as today and last week, measured from a fixed
 * moment instead of the clock, so that the day of the run does not matter.
 * SessionTimeGroup::period places one date, group does so for a list of records, and periodLabel
 * names a period in a language. The first day of the week is passed in too, since it decides where
 * last week ends and this week begins.
 */
#include "SessionTimeGroup.h"
#include "TempHomeTest.h"

#include <gtest/gtest.h>

namespace {

using Period = SessionTimeGroup::Period;

// Wednesday 12 March 2025, 15:00 local time; weeks start on Monday unless a test says otherwise.
const QDateTime kNow(QDate(2025, 3, 12), QTime(15, 0));

QDateTime at(int day, int hour = 12, int minute = 0, int second = 0)
{
    return QDateTime(QDate(2025, 3, day), QTime(hour, minute, second));
}

// Each record gets a fresh random id, so the tests compare agent names instead of whole records.
SessionRecord record(const QString& name, const QDateTime& startedAt, std::optional<QDateTime> endedAt = std::nullopt)
{
    SessionRecord record;
    record.id = QUuid::createUuid();
    record.agentName = name;
    record.startedAt = startedAt;
    record.endedAt = endedAt;
    return record;
}

QStringList names(const SessionTimeGroup& group)
{
    QStringList result;
    for (const SessionRecord& record : group.records)
        result.append(record.agentName);
    return result;
}

}  // namespace

class SessionTimeGroupTest : public TempHomeTest {};

TEST_F(SessionTimeGroupTest, PeriodsCountFromTheStartOfTheLocaleWeek)
{
    // With the week starting on Monday the 10th, last week runs from the 3rd to the 9th and
    // earlier dates are older. Today and yesterday take precedence over the week, and dates still
    // to come count as this week, even 20 April.
    const struct {
        QDateTime date;
        Period expected;
    } cases[] = {
        {at(12, 0, 0), Period::Today},
        {at(12, 23, 59), Period::Today},
        {at(11, 23, 59), Period::Yesterday},
        {at(11, 0, 0), Period::Yesterday},
        {at(10, 0, 0), Period::ThisWeek},  // Monday, the first moment of the week
        {at(9, 23, 59, 59), Period::LastWeek},
        {at(3, 0, 0), Period::LastWeek},
        {at(2, 23, 59, 59), Period::Older},
        {at(13, 9), Period::ThisWeek},  // tomorrow
        {QDateTime(QDate(2025, 4, 20), QTime(9, 0)), Period::ThisWeek},
    };
    for (const auto& entry : cases)
        EXPECT_EQ(SessionTimeGroup::period(entry.date, kNow, Qt::Monday), entry.expected) << entry.date.toString().toStdString();

    // With Sunday as the first day, the Sunday before is this week.
    EXPECT_EQ(SessionTimeGroup::period(at(9, 10), kNow, Qt::Monday), Period::LastWeek);
    EXPECT_EQ(SessionTimeGroup::period(at(9, 10), kNow, Qt::Sunday), Period::ThisWeek);
}

TEST_F(SessionTimeGroupTest, YesterdayStaysYesterdayOnTheFirstDayOfTheWeek)
{
    // The day before, Sunday the 9th, belongs to last week by the calendar, so the check for
    // yesterday has to win over the week check. Saturday the 8th shows the week rule taking over
    // again.
    const QDateTime monday(QDate(2025, 3, 10), QTime(8, 0));
    EXPECT_EQ(SessionTimeGroup::period(at(9, 20), monday, Qt::Monday), Period::Yesterday);
    EXPECT_EQ(SessionTimeGroup::period(at(8, 20), monday, Qt::Monday), Period::LastWeek);
}

TEST_F(SessionTimeGroupTest, GroupsKeepTheGivenOrderAndLeaveEmptyPeriodsOut)
{
    const QList<SessionRecord> records {
        record("older", at(1)),
        // Started yesterday, ended today: placed by its end.
        record("ended today", at(11, 22), at(12, 1)),
        // Never ended: placed by its start.
        record("crashed yesterday", at(11, 9)),
        record("also today", at(12, 9), at(12, 10)),
        record("also older", at(2)),
    };
    const QList<SessionTimeGroup> groups = SessionTimeGroup::group(records, L10n(), kNow, Qt::Monday);
    // No record here lands in this week or last week, so two of the five periods are missing.
    ASSERT_EQ(groups.size(), 3);
    EXPECT_EQ(groups[0].label, "Today");
    EXPECT_EQ(names(groups[0]), (QStringList {"ended today", "also today"}));
    EXPECT_EQ(groups[1].label, "Yesterday");
    EXPECT_EQ(names(groups[1]), QStringList {"crashed yesterday"});
    EXPECT_EQ(groups[2].label, "Older");
    EXPECT_EQ(names(groups[2]), (QStringList {"older", "also older"}));

    // Empty input gives an empty list, not five empty groups.
    EXPECT_TRUE(SessionTimeGroup::group({}, L10n(), kNow, Qt::Monday).isEmpty());
}

TEST_F(SessionTimeGroupTest, LabelsInBothLanguages)
{
    const L10n japanese {AppLanguage::Ja};
    const struct {
        Period period;
        const char* english;
        const char* japanese;
    } cases[] = {
        {Period::Today, "Today", "今日"},
        {Period::Yesterday, "Yesterday", "昨日"},
        {Period::ThisWeek, "This Week", "今週"},
        {Period::LastWeek, "Last Week", "先週"},
        {Period::Older, "Older", "それ以前"},
    };
    for (const auto& entry : cases) {
        EXPECT_EQ(SessionTimeGroup::periodLabel(entry.period, L10n()), QString::fromUtf8(entry.english));
        EXPECT_EQ(SessionTimeGroup::periodLabel(entry.period, japanese), QString::fromUtf8(entry.japanese));
    }
}
