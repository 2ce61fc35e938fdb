/*
 * Writes a usage log of JSON lines and checks what the statistics sheet and its two charts make of
 * it. The days in the log are relative to the fixture's clock, so the expected counts do not
 * depend on the real date. The sheet reads the log when it is shown and works from that reading
 * when the period changes, so a test has to write the log before show(). The last test uses the
 * totals chart alone, without a log.
 */
#include "AppStateFixture.h"
#include "ClaudeSettingsService.h"
#include "SkillUsageService.h"
#include "skills/DailyUsageChart.h"
#include "skills/SkillTotalsChart.h"
#include "skills/SkillUsageStatsSheet.h"
#include "StoreServices.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QTimeZone>

using SkillUsageStatistics::Period;

class SkillUsageStatsSheetTest : public AppStateFixture {
protected:
    void SetUp() override
    {
        AppStateFixture::SetUp();
        startStore();
    }

    // One use of `skill` at local noon of the day that is `day` of the 15 days up to the clock's today,
    // today being day 15.
    QByteArray line(const char* skill, int day) const
    {
        // Both the day and noon are taken in the system's time zone and converted to UTC only for
        // the log. Day 15 gives addDays(0), day 1 gives addDays(-14); noon keeps the use well away
        // from midnight, where a shift of zone could move it to another day.
        const QDate today = m_clock.now().toTimeZone(QTimeZone::systemTimeZone()).date();
        const QDateTime noon(today.addDays(day - 15), QTime(12, 0), QTimeZone::systemTimeZone());
        return "{\"timestamp\": \"" + noon.toUTC().toString(Qt::ISODate).toUtf8() + "\", \"skill\": \"" + skill + "\"}\n";
    }

    static void writeLog(const QByteArray& content)
    {
        QDir().mkpath(QFileInfo(SkillUsageService::logFilePath()).path());
        QFile log(SkillUsageService::logFilePath());
        // A failed assertion here leaves this helper only; the calling test runs on.
        ASSERT_TRUE(log.open(QIODevice::WriteOnly));
        log.write(content);
    }
};

TEST_F(SkillUsageStatsSheetTest, TheSheetChartsTheLogsUsesOfTheLast30DaysWhenItOpens)
{
    writeLog(line("pdf", 14) + line("xlsx", 14) + line("pdf", 15) + line("pdf", 11) + line("old", 1) + line("Zeta", 11));
    SkillUsageStatsSheet sheet(m_state->skillUsage(), m_state->clock());
    EXPECT_EQ(sheet.period(), Period::Month);
    EXPECT_TRUE(sheet.showsEmptyState()) << "the log is read when the sheet comes on screen";

    sheet.show();
    ASSERT_FALSE(sheet.showsEmptyState());
    EXPECT_EQ(sheet.size(), QSize(SkillUsageStatsSheet::kWidth, SkillUsageStatsSheet::kHeight));
    // The highest count comes first. The three skills with one use each follow in character code
    // order, which puts "Zeta" before "old" and "xlsx".
    EXPECT_EQ(sheet.bySkillChart()->skillsFromTop(), (QStringList {"pdf", "Zeta", "old", "xlsx"}));
    EXPECT_EQ(sheet.bySkillChart()->countsFromTop(), (QList<int> {3, 1, 1, 1}));
    EXPECT_EQ(sheet.bySkillChart()->height(), 28 * 4 + 24);
    // The days run from the first use, not from the start of the period: 15 entries rather than
    // 30, with 1 use on day 1, 2 on day 11, 2 on day 14 and 1 on day 15.
    EXPECT_EQ(sheet.dailyChart()->countsPerDay(), (QList<int> {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 0, 2, 1}));
    EXPECT_EQ(sheet.dailyChart()->height(), DailyUsageChart::kHeight);

    sheet.setPeriod(Period::Week);
    EXPECT_EQ(sheet.bySkillChart()->skillsFromTop(), (QStringList {"pdf", "Zeta", "xlsx"}));
    // "old" on day 1 falls outside the week, so the first use is now on day 11 and five entries
    // remain.
    EXPECT_EQ(sheet.dailyChart()->countsPerDay(), (QList<int> {2, 0, 0, 2, 1}));
}

TEST_F(SkillUsageStatsSheetTest, SwitchingThePeriodDoesNotReadTheLogAgain)
{
    writeLog(line("pdf", 14));
    SkillUsageStatsSheet sheet(m_state->skillUsage(), m_state->clock());
    sheet.show();
    // WriteOnly truncates the file, so this replaces the log under the open sheet. "csv" must stay
    // unseen there even with the widest period.
    writeLog(line("pdf", 14) + line("csv", 14));
    sheet.setPeriod(Period::All);
    EXPECT_EQ(sheet.bySkillChart()->skillsFromTop(), (QStringList {"pdf"}));

    SkillUsageStatsSheet reopened(m_state->skillUsage(), m_state->clock());
    reopened.show();
    EXPECT_EQ(reopened.period(), Period::Month);
    EXPECT_EQ(reopened.bySkillChart()->skillsFromTop(), (QStringList {"csv", "pdf"}));
}

TEST_F(SkillUsageStatsSheetTest, AnEmptyPeriodHintsAtTrackingOnlyWhileTheHookIsNotRegistered)
{
    writeLog(line("old", 1));
    SkillUsageStatsSheet sheet(m_state->skillUsage(), m_state->clock());
    sheet.show();
    sheet.setPeriod(Period::Week);
    EXPECT_TRUE(sheet.showsEmptyState());
    EXPECT_FALSE(sheet.hintLabel()->isHidden());

    m_state->services().skillUsageService().installHook();
    // Setting the same period again makes the sheet bring its hint up to date after the hook was
    // installed.
    sheet.setPeriod(Period::Week);
    EXPECT_TRUE(sheet.showsEmptyState());
    EXPECT_TRUE(sheet.hintLabel()->isHidden());

    sheet.setPeriod(Period::All);
    EXPECT_FALSE(sheet.showsEmptyState());
}

TEST_F(SkillUsageStatsSheetTest, ASkillNameIsCutOnlyWhenItsRowHasNoRoomAndItsTooltipShowsItWhole)
{
    SkillTotalsChart chart;
    const QString name = QStringLiteral("summarise-the-release-notes-of-every-package");
    chart.setTotals({{name, 12}, {QStringLiteral("pdf"), 3}});
    chart.show();
    const struct {
        int width;
        bool whole;
    } cases[] = {{600, true}, {160, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.width);
        chart.resize(c.width, chart.height());
        const QStringList shown = chart.shownNamesFromTop();
        EXPECT_EQ(shown.first() == name, c.whole) << shown.first().toStdString();
        EXPECT_EQ(shown.last(), QStringLiteral("pdf"));
        // The point lies in the first row: 14 is half of the 28 pixel row height, below a margin
        // of 12. The tooltip must give the whole name at both widths, cut or not.
        EXPECT_EQ(chart.toolTipAt(QPoint(4, 12 + 14)), name + QStringLiteral(": 12"));
    }
}
