/*
 * Turns logged skill uses into the numbers behind the usage charts: the start of a period, totals
 * by skill and by day, and the axis, height and labels to draw them with. The functions share no
 * changing state and can be called in any order.
 */
#include "SkillUsageStatistics.h"

#include "CodePointOrder.h"

#include <QHash>
#include <QMap>
#include <QRegularExpression>

#include <algorithm>

namespace SkillUsageStatistics {

namespace {

// Today belongs to the period as well, so 6 days before it make 7 days and 29 make 30.
constexpr int kWeekDaysBeforeToday = 6;
constexpr int kMonthDaysBeforeToday = 29;

}  // namespace

std::optional<QDateTime> periodStart(Period period, const QDateTime& now, const QTimeZone& zone)
{
    if (period == Period::All)
        return std::nullopt;
    const int daysBefore = period == Period::Week ? kWeekDaysBeforeToday : kMonthDaysBeforeToday;
    // The zone is applied before the date is taken, as it decides which day it is. On the 10th, a
    // week starts on the 4th at midnight.
    const QDate firstDay = now.toTimeZone(zone).date().addDays(-daysBefore);
    return QDateTime(firstDay, QTime(0, 0), zone);
}

QList<SkillTotal> skillTotals(const QList<SkillUsageEntry>& entries)
{
    QHash<QString, int> counts;
    for (const SkillUsageEntry& entry : entries)
        ++counts[entry.skill];
    QList<SkillTotal> totals;
    totals.reserve(counts.size());
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        totals.append(SkillTotal {it.key(), it.value()});
    // The hash yields its keys in no fixed order, so ties in count are settled by name, normalized
    // so that composed and decomposed accents compare alike.
    std::sort(totals.begin(), totals.end(), [](const SkillTotal& a, const SkillTotal& b) {
        if (a.count != b.count)
            return a.count > b.count;
        return CodePointOrder::less(a.skill.normalized(QString::NormalizationForm_C),
                                    b.skill.normalized(QString::NormalizationForm_C));
    });
    return totals;
}

QList<DayTotal> dailyTotals(const QList<SkillUsageEntry>& entries, const QTimeZone& zone)
{
    // QMap iterates by ascending date, so no sort is needed; days without uses get no entry.
    QMap<QDate, int> counts;
    for (const SkillUsageEntry& entry : entries)
        ++counts[entry.date.toTimeZone(zone).date()];
    QList<DayTotal> totals;
    totals.reserve(counts.size());
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        totals.append(DayTotal {it.key(), it.value()});
    return totals;
}

CountAxis countAxis(int largest, int maxMarks)
{
    const int reach = std::max(1, largest);
    const int marks = std::max(1, maxMarks);
    for (int power = 1;; power *= 10) {
        for (const int factor : {1, 2, 5}) {
            const int step = factor * power;
            // Rounds up to a multiple of the step. For 23 and 5 marks, step 1 needs 23 marks, step
            // 2 needs 12 (top 24) and step 5 needs 5 (top 25), which fits.
            const int top = (reach + step - 1) / step * step;
            if (top / step <= marks)
                return CountAxis {top, step};
        }
    }
}

int bySkillChartHeight(int skillCount)
{
    // Up to two skills give the minimum of 80; three give 108.
    return std::max(28 * skillCount + 24, 80);
}

QString monthDayFormat(const QLocale& locale)
{
    // The year with the separator that joins it to the month and day, at either end or in the middle.
    static const QRegularExpression leadingYear(QStringLiteral("^y+[^dM]*"));
    static const QRegularExpression trailingYear(QStringLiteral("[^dM]*y+[^dM]*$"));
    static const QRegularExpression innerYear(QStringLiteral("y+[^dM]*"));
    QString format = locale.dateFormat(QLocale::ShortFormat);
    // For example, "yyyy-MM-dd" becomes "MM-dd" here and "M-d" at the end, and "dd.MM.yy" becomes
    // "d.M".
    format.remove(leadingYear);
    format.remove(trailingYear);
    format.remove(innerYear);
    format.replace(QRegularExpression(QStringLiteral("M+")), QStringLiteral("M"));
    format.replace(QRegularExpression(QStringLiteral("d+")), QStringLiteral("d"));
    return format;
}

QList<int> labelledPositions(int count, int desired)
{
    QList<int> positions;
    if (count <= 0 || desired <= 0)
        return positions;
    // Rounded up so there are never more labels than desired: 30 positions with 7 desired give
    // step 5 and 6 labels, 0 to 25.
    const int step = count <= desired ? 1 : (count + desired - 1) / desired;
    for (int position = 0; position < count; position += step)
        positions.append(position);
    return positions;
}

}  // namespace SkillUsageStatistics
