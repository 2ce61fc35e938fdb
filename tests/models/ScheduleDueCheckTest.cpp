/*
 * Checks when a schedule is due, for intervals and for daily and weekly clock times, including the
 * two days on which clocks change. The fixture puts the process in New York time before each test
 * and restores the former zone afterwards, so local times have known UTC readings. Moments are
 * written in UTC and turned into local time just before isDue sees them.
 */
#include "ScheduleDueCheck.h"

#include <QByteArray>

#include <gtest/gtest.h>

#include <limits>

#include <ctime>
#include <optional>

namespace {

// Local time in New York: clocks jump 02:00 → 03:00 on 8 March 2026 and fall back 02:00 → 01:00 on
// 1 November 2026.
class ScheduleDueCheckTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // An unset TZ and an empty one mean different things, so no value is saved for the first
        // and TearDown then removes the variable again.
        m_savedZone = qEnvironmentVariableIsSet("TZ") ? std::optional<QByteArray>(qgetenv("TZ")) : std::nullopt;
        qputenv("TZ", "America/New_York");
        // Makes the C library take up the new TZ, so it has to follow the change; the same holds
        // in TearDown.
        tzset();
    }
    void TearDown() override
    {
        if (m_savedZone)
            qputenv("TZ", *m_savedZone);
        else
            qunsetenv("TZ");
        tzset();
    }

    // A moment given by its UTC reading, so that ambiguous local times can be named.
    static QDateTime utc(int month, int day, int hour, int minute, int second = 0)
    {
        // The year is fixed because the weekdays and clock changes in the table belong to 2026.
        return QDateTime(QDate(2026, month, day), QTime(hour, minute, second), Qt::UTC);
    }

    // Without lastRun the schedule has never run: an interval is then due at once, a daily or
    // weekly one as soon as its time has passed on a matching day.
    static AgentSchedule scheduleOf(const ScheduleType& type, std::optional<QDateTime> lastRun = std::nullopt)
    {
        AgentSchedule schedule;
        schedule.scheduleType = type;
        schedule.lastExecutedAt = lastRun;
        return schedule;
    }

private:
    std::optional<QByteArray> m_savedZone;
};

}  // namespace

TEST_F(ScheduleDueCheckTest, TheDueTable)
{
    // A daily schedule runs once per local day. A run at 13:00 UTC, 08:00 local, uses up that day
    // although it came before 09:00, whereas a last run dated on a later day does not hold it
    // back. A time such as 24:00 is never due.
    struct Case {
        const char* label;
        AgentSchedule schedule;
        QDateTime now;
        bool due;
    };
    // 14:00 UTC is 10:00 in New York in winter (EST, UTC-5) and 10:00 in summer is 14:00 UTC (EDT, UTC-4).
    const QDateTime tenAm = utc(1, 15, 15, 0);
    // tenAm is 15:00 UTC, so 09:00 local is 14:00 UTC: 13:59 is too early, 14:00 is due. An
    // interval of 30 minutes is 1800 seconds, due at 1800 but not at 1799. The largest qint64 of
    // minutes would overflow as seconds, so it counts as not yet elapsed, and the smallest as
    // elapsed.
    const Case cases[] = {
        {"interval never run", scheduleOf(ScheduleType::interval(30)), tenAm, true},
        {"interval one second short", scheduleOf(ScheduleType::interval(30), tenAm), tenAm.addSecs(30 * 60 - 1), false},
        {"interval exactly elapsed", scheduleOf(ScheduleType::interval(30), tenAm), tenAm.addSecs(30 * 60), true},
        {"interval last run in the future", scheduleOf(ScheduleType::interval(30), tenAm.addSecs(3600)), tenAm.addSecs(1800), false},
        {"interval of no minutes right after its run", scheduleOf(ScheduleType::interval(0), tenAm), tenAm, true},
        {"interval of fewer than no minutes", scheduleOf(ScheduleType::interval(-5), tenAm), tenAm, true},
        {"interval too far below zero to count", scheduleOf(ScheduleType::interval(std::numeric_limits<qint64>::min()), tenAm),
         tenAm, true},
        {"interval too long to count", scheduleOf(ScheduleType::interval(std::numeric_limits<qint64>::max()), tenAm),
         tenAm.addYears(100), false},
        {"daily before its time", scheduleOf(ScheduleType::daily(9, 0), tenAm.addDays(-1)), utc(1, 15, 13, 59), false},
        {"daily at its time", scheduleOf(ScheduleType::daily(9, 0), tenAm.addDays(-1)), utc(1, 15, 14, 0), true},
        {"daily already run today", scheduleOf(ScheduleType::daily(9, 0), utc(1, 15, 14, 0)), tenAm, false},
        {"daily run early today by hand", scheduleOf(ScheduleType::daily(9, 0), utc(1, 15, 13, 0)), tenAm, false},
        {"daily last run on a later day", scheduleOf(ScheduleType::daily(9, 0), tenAm.addDays(2)), tenAm, true},
        {"daily time that is no clock time", scheduleOf(ScheduleType::daily(24, 0)), tenAm, false},
        // 15 January 2026 is a Thursday (5); Sunday is 1.
        {"weekly on its day", scheduleOf(ScheduleType::weekly(5, 9, 0)), tenAm, true},
        {"weekly on another day", scheduleOf(ScheduleType::weekly(4, 9, 0)), tenAm, false},
        {"weekly on Sunday", scheduleOf(ScheduleType::weekly(1, 9, 0)), tenAm.addDays(3), true},
        {"weekly Monday is not Sunday", scheduleOf(ScheduleType::weekly(2, 9, 0)), tenAm.addDays(3), false},
        // The gap: 02:30 does not exist on 8 March; 03:00 EDT is 07:00 UTC.
        {"gap: just before the jump", scheduleOf(ScheduleType::daily(2, 30)), utc(3, 8, 6, 59, 59), false},
        {"gap: at the jump", scheduleOf(ScheduleType::daily(2, 30)), utc(3, 8, 7, 0), true},
        {"gap: once only", scheduleOf(ScheduleType::daily(2, 30), utc(3, 8, 7, 0)), utc(3, 8, 8, 0), false},
        // The repeat: 01:30 EDT is 05:30 UTC, the second 01:30 (EST) is 06:30 UTC.
        {"repeat: before the first 01:30", scheduleOf(ScheduleType::daily(1, 30)), utc(11, 1, 5, 29), false},
        {"repeat: after the first 01:30", scheduleOf(ScheduleType::daily(1, 30)), utc(11, 1, 5, 30), true},
        {"repeat: clock back at 01:10, still due", scheduleOf(ScheduleType::daily(1, 30)), utc(11, 1, 6, 10), true},
        {"repeat: not again after the second 01:30", scheduleOf(ScheduleType::daily(1, 30), utc(11, 1, 5, 30)),
         utc(11, 1, 6, 31), false},
    };
    // The conversion uses the zone from SetUp. 06:10 UTC on 1 November becomes the second 01:10,
    // earlier on the clock than 01:30 but still due, because the first 01:30 passed at 05:30 UTC.
    // Comparing clock readings alone would get this row wrong.
    for (const Case& testCase : cases)
        EXPECT_EQ(ScheduleDueCheck::isDue(testCase.schedule, testCase.now.toLocalTime()), testCase.due) << testCase.label;

    // 02:30 is skipped on this day, so the first moment at or after it is the jump itself, 03:00
    // EDT or 07:00 UTC.
    const std::optional<QDateTime> jump = ScheduleDueCheck::firstMomentAtOrAfter(QDate(2026, 3, 8), 2, 30);
    ASSERT_TRUE(jump.has_value());
    EXPECT_EQ(jump->toUTC(), utc(3, 8, 7, 0));
    EXPECT_EQ(jump->time(), QTime(3, 0));
    // Of the two 01:30 readings the earlier counts, 05:30 and not 06:30 UTC.
    EXPECT_EQ(ScheduleDueCheck::firstMomentAtOrAfter(QDate(2026, 11, 1), 1, 30)->toUTC(), utc(11, 1, 5, 30));
}
