#pragma once

#include "SkillUsageStatistics.h"

#include <QStringList>

class QWidget;

// The daily chart's drawing, kept in the charts library (OptionalLibrary) with the chart framework it
// draws with, so that the framework is loaded when the first usage sheet opens rather than at start.
class DailyUsageChartDrawing {
public:
    virtual ~DailyUsageChartDrawing() = default;

    // The widget that draws it; its parent owns it, and the drawing with it.
    virtual QWidget* widget() = 0;
    virtual void setTotals(const QList<SkillUsageStatistics::DayTotal>& totals) = 0;
    virtual QList<int> countsPerDay() const = 0;
    virtual QStringList dayLabels() const = 0;
};

// What the charts library exports.
using DailyUsageChartMaker = DailyUsageChartDrawing* (*)(QWidget* parent);
inline constexpr char dailyUsageChartMakerName[] = "brindlowMakeDailyUsageChart";
