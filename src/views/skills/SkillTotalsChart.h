#pragma once

#include "SkillUsageStatistics.h"

#include <QtCharts/QChartView>

// Uses per skill as horizontal bars, the most used at the top, each with its count at the bar's end.
// Its height grows with the number of skills.
class SkillTotalsChart : public QtCharts::QChartView {
    Q_OBJECT
public:
    explicit SkillTotalsChart(QWidget* parent = nullptr);

    void setTotals(const QList<SkillUsageStatistics::SkillTotal>& totals);
    // The skill names from top to bottom and their counts, as drawn.
    QStringList skillsFromTop() const;
    QList<int> countsFromTop() const;
};
