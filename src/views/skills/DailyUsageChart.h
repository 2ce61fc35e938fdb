#pragma once

#include "SkillUsageStatistics.h"

#include <QWidget>

class DailyUsageChartDrawing;

// Uses per calendar day as vertical bars on a day axis from the first used day to the last: each day
// has its slot, a day without uses stays empty, and about six days carry a month-and-day label. The
// bars are drawn by the charts library, loaded when the first chart is made; where it cannot be loaded
// the chart stays empty (the reason is logged).
class DailyUsageChart : public QWidget {
    Q_OBJECT
public:
    static constexpr int kHeight = 140;

    explicit DailyUsageChart(QWidget* parent = nullptr);

    void setTotals(const QList<SkillUsageStatistics::DayTotal>& totals);
    // The uses of each day from the first used day to the last, 0 for the days between without uses.
    QList<int> countsPerDay() const;
    // The day labels, left to right.
    QStringList dayLabels() const;

private:
    DailyUsageChartDrawing* m_drawing = nullptr;
};
