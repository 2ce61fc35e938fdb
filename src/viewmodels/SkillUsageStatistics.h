#pragma once

#include "SkillUsageEntry.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QLocale>
#include <QString>
#include <QTimeZone>

#include <optional>

// What the skill-usage statistics sheet charts, worked out afresh from the service's entries at every
// redraw: the period's start, the uses per skill and the uses per local calendar day.
namespace SkillUsageStatistics {

enum class Period { Week, Month, All };

struct SkillTotal {
    QString skill;
    int count = 0;
    bool operator==(const SkillTotal& other) const { return skill == other.skill && count == other.count; }
};

struct DayTotal {
    QDate day;
    int count = 0;
    bool operator==(const DayTotal& other) const { return day == other.day && count == other.count; }
};

// Local midnight of the period's first calendar day in `zone` (today and the 6 or 29 days before it);
// nothing for all time. There is no end: later entries count too.
std::optional<QDateTime> periodStart(Period period, const QDateTime& now, const QTimeZone& zone);

// One total per skill name (names match exactly), the most used first, equal counts by name in
// code-point order of the composed forms, so that upper-case initials come first.
QList<SkillTotal> skillTotals(const QList<SkillUsageEntry>& entries);

// One total per local calendar day in `zone` that has a use, days ascending; days without uses have none.
QList<DayTotal> dailyTotals(const QList<SkillUsageEntry>& entries, const QTimeZone& zone);

// The per-skill chart's height: 28 per skill plus 24, at least 80.
int bySkillChartHeight(int skillCount);

// The month and day as numbers without leading zeros, in the locale's order and separator ("3/1",
// "1.3"); the locale's short date form with its year taken out.
QString monthDayFormat(const QLocale& locale);

// Which of `count` consecutive positions carry a label so that about `desired` labels spread evenly
// from the first position; all of them when they are no more than that.
QList<int> labelledPositions(int count, int desired);

// A count axis from 0 to at least `largest` marked in whole steps: the step is 1, 2 or 5 times a
// power of ten, the smallest that needs no more than `maxMarks` steps, and the top is the first
// multiple of the step that reaches `largest` (1 when nothing was counted).
struct CountAxis {
    int top = 1;
    int step = 1;
    bool operator==(const CountAxis& other) const { return top == other.top && step == other.step; }
};
CountAxis countAxis(int largest, int maxMarks);

}  // namespace SkillUsageStatistics
