/*
 * Checks the calculations that turn dated skill uses into chart data: period starts, totals per
 * skill and per local day, chart height, day labels, label positions and the count axis. The tests
 * hand literal input to free functions and compare what comes back, so they share no changing
 * state and need no order. Time zones and the current time are passed in as arguments, which keeps
 * the date results independent of the machine's clock and zone.
 */
#include "SkillUsageStatistics.h"

#include <gtest/gtest.h>

using namespace SkillUsageStatistics;

namespace {

// On the dates used here Berlin is one hour ahead of UTC; its summer time starts later, on 29
// March 2026.
const QTimeZone kBerlin(QByteArrayLiteral("Europe/Berlin"));

SkillUsageEntry use(const QString& skill, const QDateTime& date)
{
    return SkillUsageEntry {QUuid::createUuid(), skill, date};
}

// Gives the uses one common moment, so that only the names and how often they occur can affect the
// totals.
QList<SkillUsageEntry> uses(const QStringList& skills)
{
    QList<SkillUsageEntry> entries;
    for (const QString& skill : skills)
        entries.append(use(skill, QDateTime(QDate(2026, 3, 1), QTime(12, 0), Qt::UTC)));
    return entries;
}

}  // namespace

TEST(SkillUsageStatisticsTest, APeriodStartsAtLocalMidnightOfItsFirstDay)
{
    const QDateTime now(QDate(2026, 3, 15), QTime(10, 0), kBerlin);
    // The current day counts as part of the period: 9 to 15 March is seven days, and 14 February
    // to 15 March is 15 + 15 = 30.
    EXPECT_EQ(periodStart(Period::Week, now, kBerlin), QDateTime(QDate(2026, 3, 9), QTime(0, 0), kBerlin));
    EXPECT_EQ(periodStart(Period::Month, now, kBerlin), QDateTime(QDate(2026, 2, 14), QTime(0, 0), kBerlin));
    EXPECT_EQ(periodStart(Period::All, now, kBerlin), std::nullopt);

    // The start is inclusive: 23:59 on the evening before lies outside the week, midnight itself
    // inside.
    const QDateTime start = *periodStart(Period::Week, now, kBerlin);
    EXPECT_LT(QDateTime(QDate(2026, 3, 8), QTime(23, 59), kBerlin), start);
    EXPECT_GE(QDateTime(QDate(2026, 3, 9), QTime(0, 0), kBerlin), start);
    // Just after midnight UTC it is still the day before in New York.
    const QTimeZone newYork(QByteArrayLiteral("America/New_York"));
    // 00:30 UTC is 20:30 on 14 March in New York, so the week runs from 8 to 14 March. Clocks go
    // forward there on 8 March, so stepping back six times 24 hours from midnight would land on
    // 23:00 the day before; the step has to be made in calendar days.
    EXPECT_EQ(periodStart(Period::Week, QDateTime(QDate(2026, 3, 15), QTime(0, 30), Qt::UTC), newYork),
              QDateTime(QDate(2026, 3, 8), QTime(0, 0), newYork));
}

TEST(SkillUsageStatisticsTest, SkillTotalsPutTheMostUsedFirstAndEqualCountsByCodePoint)
{
    // Ties go by code point, so "Zeta" (Z is 0x5A) comes before "alpha" (a is 0x61), and names
    // that differ in case stay separate skills. In the last row a plain comparison would put e
    // before z; the expected order needs the composed é, U+00E9, while the returned name keeps its
    // decomposed spelling.
    const struct {
        QStringList used;
        QList<SkillTotal> totals;
    } cases[] = {
        {{}, {}},
        {{"pdf", "xlsx", "pdf"}, {{"pdf", 2}, {"xlsx", 1}}},
        {{"beta", "Zeta", "alpha"}, {{"Zeta", 1}, {"alpha", 1}, {"beta", 1}}},
        {{"pdf", "Pdf", "pdf"}, {{"pdf", 2}, {"Pdf", 1}}},
        // A decomposed é sorts where the composed one does: after every ASCII letter.
        {{QStringLiteral("cafe\u0301"), "cafz"}, {{"cafz", 1}, {QStringLiteral("cafe\u0301"), 1}}},
    };
    for (const auto& entry : cases)
        EXPECT_EQ(skillTotals(uses(entry.used)), entry.totals) << entry.used.join(QLatin1Char(',')).toStdString();
}

TEST(SkillUsageStatisticsTest, DailyTotalsCountPerLocalDayWithoutFillingGaps)
{
    // The entries are out of order on purpose of the check: the result must be sorted by day. In
    // Berlin 23:30 UTC becomes 00:30 on 2 March and joins the xlsx use, giving 2; in UTC the same
    // entries fall on three days.
    const QList<SkillUsageEntry> entries {
        use("pdf", QDateTime(QDate(2026, 3, 5), QTime(9, 0), Qt::UTC)),
        use("pdf", QDateTime(QDate(2026, 3, 1), QTime(23, 30), Qt::UTC)),  // 2 March in Berlin
        use("xlsx", QDateTime(QDate(2026, 3, 2), QTime(8, 0), Qt::UTC)),
    };
    EXPECT_EQ(dailyTotals(entries, kBerlin), (QList<DayTotal> {{QDate(2026, 3, 2), 2}, {QDate(2026, 3, 5), 1}}));
    EXPECT_EQ(dailyTotals(entries, QTimeZone::utc()),
              (QList<DayTotal> {{QDate(2026, 3, 1), 1}, {QDate(2026, 3, 2), 1}, {QDate(2026, 3, 5), 1}}));
    EXPECT_TRUE(dailyTotals({}, kBerlin).isEmpty());
}

TEST(SkillUsageStatisticsTest, ThePerSkillChartGrowsBy28PerSkillFrom80)
{
    // Two skills fit into the base height. From the third on 28 is added for each: 3 gives 80 + 28
    // = 108, and 10 gives 80 + 8 * 28 = 304.
    const std::pair<int, int> heights[] = {{0, 80}, {1, 80}, {2, 80}, {3, 108}, {10, 304}};
    for (const auto& [skills, height] : heights)
        EXPECT_EQ(bySkillChartHeight(skills), height) << skills;
}

TEST(SkillUsageStatisticsTest, DayLabelsKeepTheLocalesOrderWithoutTheYear)
{
    const std::pair<QLocale::Language, QLocale::Country> locales[] = {
        {QLocale::English, QLocale::UnitedStates}, {QLocale::German, QLocale::Germany},
        {QLocale::Japanese, QLocale::Japan},       {QLocale::English, QLocale::UnitedKingdom},
    };
    const QDate day(2026, 3, 1);
    // Matched to the locales by index, so both tables and the loop bound of 4 must change
    // together. Leading zeros go, and so does the separator next to the removed year: German gives
    // "1.3", not "01.03.".
    const char* labels[] = {"3/1", "1.3", "3/1", "1/3"};
    for (int index = 0; index < 4; ++index) {
        const QLocale locale(locales[index].first, locales[index].second);
        EXPECT_EQ(locale.toString(day, monthDayFormat(locale)), QString::fromLatin1(labels[index]))
            << locale.name().toStdString() << " " << locale.dateFormat(QLocale::ShortFormat).toStdString();
    }
}

TEST(SkillUsageStatisticsTest, AboutTheDesiredNumberOfPositionsIsLabelledEvenly)
{
    // The desired number acts as an upper limit. The expected step is count / desired rounded up:
    // 7 / 6 gives 2 and so four labels, 30 / 6 gives 5 and so six.
    const struct {
        int count;
        int desired;
        QList<int> positions;
    } cases[] = {
        {0, 6, {}}, {1, 6, {0}}, {6, 6, {0, 1, 2, 3, 4, 5}}, {7, 6, {0, 2, 4, 6}}, {30, 6, {0, 5, 10, 15, 20, 25}},
    };
    for (const auto& entry : cases)
        EXPECT_EQ(labelledPositions(entry.count, entry.desired), entry.positions) << entry.count;
}

TEST(SkillUsageStatisticsTest, TheCountAxisMarksWholeStepsOnlyAndReachesTheLargestCount)
{
    // The expected steps are 1, 2 or 5 times a power of ten, the smallest that reaches the largest
    // count in at most four steps. For 17, 17 / 4 = 4.25 gives step 5 and top 20; for 21, 5.25
    // gives step 10 and top 30. A largest count of 0 still gets a top of 1, so the axis has a
    // height.
    const struct {
        int largest;
        CountAxis axis;
    } cases[] = {
        {0, {1, 1}}, {1, {1, 1}}, {2, {2, 1}}, {4, {4, 1}}, {5, {6, 2}}, {9, {10, 5}}, {17, {20, 5}}, {21, {30, 10}},
        {230, {300, 100}},
    };
    for (const auto& entry : cases) {
        const CountAxis axis = countAxis(entry.largest, 4);
        EXPECT_EQ(axis, entry.axis) << entry.largest << " gave " << axis.top << "/" << axis.step;
    }
}
