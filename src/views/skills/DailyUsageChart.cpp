/*
 * Hosts a drawing whose code comes from a separately loaded library, and passes data to it and
 * results back. The constructor looks up the maker function by name and keeps the drawing it
 * returns, which may be missing.
 */
#include "DailyUsageChart.h"

#include "DailyUsageChartDrawing.h"
#include "OptionalLibrary.h"

#include <QVBoxLayout>

DailyUsageChart::DailyUsageChart(QWidget* parent) : QWidget(parent)
{
    setFixedHeight(kHeight);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    const auto make = reinterpret_cast<DailyUsageChartMaker>(
        OptionalLibrary::function(QStringLiteral("brindlow_charts"), dailyUsageChartMakerName));
    // Without a maker m_drawing stays null, so setTotals() does nothing and both getters return
    // empty lists.
    if (!make)
        return;
    m_drawing = make(this);
    layout->addWidget(m_drawing->widget());
}

void DailyUsageChart::setTotals(const QList<SkillUsageStatistics::DayTotal>& totals)
{
    if (m_drawing)
        m_drawing->setTotals(totals);
}

QList<int> DailyUsageChart::countsPerDay() const
{
    return m_drawing ? m_drawing->countsPerDay() : QList<int>();
}

QStringList DailyUsageChart::dayLabels() const
{
    return m_drawing ? m_drawing->dayLabels() : QStringList();
}
