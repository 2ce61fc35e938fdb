#include "DailyUsageChart.h"

#include "UsageChartStyle.h"

#include <QEvent>
#include <QtCharts/QBarSeries>
#include <QtCharts/QBarSet>
#include <QtCharts/QCategoryAxis>
#include <QtCharts/QValueAxis>

#include <algorithm>

using namespace QtCharts;

namespace {

constexpr int kDayMarks = 6;
constexpr int kCountMarks = 4;

}  // namespace

DailyUsageChart::DailyUsageChart(QWidget* parent) : QChartView(UsageChartStyle::makeChart(), parent)
{
    setRenderHint(QPainter::Antialiasing);
    setStyleSheet(QStringLiteral("background: transparent"));
    setFixedHeight(kHeight);
}

void DailyUsageChart::setTotals(const QList<SkillUsageStatistics::DayTotal>& totals)
{
    m_totals = totals;
    QChart* drawn = chart();
    drawn->removeAllSeries();
    for (QAbstractAxis* axis : drawn->axes()) {
        drawn->removeAxis(axis);
        delete axis;
    }
    if (totals.isEmpty())
        return;

    // Bar series have no date axis: each day from the first to the last gets a slot of its own, so the
    // days between used days keep their width, and a value axis over the slots carries the day labels.
    const QDate firstDay = totals.first().day;
    const int dayCount = static_cast<int>(firstDay.daysTo(totals.last().day)) + 1;
    QVector<int> perDay(dayCount, 0);
    int largest = 0;
    for (const SkillUsageStatistics::DayTotal& total : totals) {
        perDay[static_cast<int>(firstDay.daysTo(total.day))] = total.count;
        largest = std::max(largest, total.count);
    }

    auto* bars = new QBarSet(QStringLiteral("Count"));
    for (const int count : perDay)
        bars->append(count);
    bars->setBrush(UsageChartStyle::barBrush(*this, Qt::Vertical));
    bars->setPen(Qt::NoPen);
    auto* series = new QBarSeries;
    series->append(bars);
    series->setBarWidth(dayCount == 1 ? 0.3 : 0.8);
    drawn->addSeries(series);

    auto* dayAxis = new QCategoryAxis;
    dayAxis->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    dayAxis->setRange(-0.5, dayCount - 0.5);
    dayAxis->setStartValue(-0.5);
    const QString format = SkillUsageStatistics::monthDayFormat(QLocale::system());
    for (const int position : SkillUsageStatistics::labelledPositions(dayCount, kDayMarks))
        dayAxis->append(QLocale::system().toString(firstDay.addDays(position), format), position);
    UsageChartStyle::styleAxis(*dayAxis, *this, 9, true);
    drawn->addAxis(dayAxis, Qt::AlignBottom);
    series->attachAxis(dayAxis);

    // Counts are whole: marks fall on whole steps from 0, so no two marks read the same.
    const SkillUsageStatistics::CountAxis marks = SkillUsageStatistics::countAxis(largest, kCountMarks);
    auto* countAxis = new QValueAxis;
    countAxis->setRange(0, marks.top);
    countAxis->setTickType(QValueAxis::TicksDynamic);
    countAxis->setTickAnchor(0);
    countAxis->setTickInterval(marks.step);
    countAxis->setLabelFormat(QStringLiteral("%d"));
    UsageChartStyle::styleAxis(*countAxis, *this, 9, true);
    drawn->addAxis(countAxis, Qt::AlignLeft);
    series->attachAxis(countAxis);
}

void DailyUsageChart::changeEvent(QEvent* event)
{
    QChartView::changeEvent(event);
    // Axis and bar colours are handed to the chart as values: draw it again in the new palette, once
    // the change has been delivered, since redrawing replaces the axes.
    if (event->type() == QEvent::PaletteChange)
        QMetaObject::invokeMethod(this, [this] { setTotals(m_totals); }, Qt::QueuedConnection);
}

QList<int> DailyUsageChart::countsPerDay() const
{
    QList<int> counts;
    const QList<QAbstractSeries*> series = chart()->series();
    const auto* bars = series.isEmpty() ? nullptr : qobject_cast<QBarSeries*>(series.first());
    if (!bars || bars->barSets().isEmpty())
        return counts;
    const QBarSet* set = bars->barSets().first();
    for (int index = 0; index < set->count(); ++index)
        counts.append(static_cast<int>(set->at(index)));
    return counts;
}

QStringList DailyUsageChart::dayLabels() const
{
    for (QAbstractAxis* axis : chart()->axes(Qt::Horizontal)) {
        if (auto* days = qobject_cast<QCategoryAxis*>(axis))
            return days->categoriesLabels();
    }
    return {};
}
