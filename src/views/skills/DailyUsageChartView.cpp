// The daily chart's drawing, in the charts library with the chart framework (DailyUsageChartDrawing).

#include "DailyUsageChartDrawing.h"

#include "DailyUsageChart.h"
#include "UsageChartStyle.h"
#include "theme/AppColors.h"
#include "theme/UiFont.h"

#include <QEvent>
#include <QGraphicsLayout>
#include <QtCharts/QBarSeries>
#include <QtCharts/QBarSet>
#include <QtCharts/QCategoryAxis>
#include <QtCharts/QChartView>
#include <QtCharts/QValueAxis>

#include <algorithm>

using namespace QtCharts;

namespace {

constexpr int kDayMarks = 6;
constexpr int kCountMarks = 4;

// A chart with nothing drawn around its plot, its background left to the section under it.
QChart* makeChart()
{
    auto* chart = new QChart;
    chart->legend()->hide();
    chart->setBackgroundVisible(false);
    chart->setPlotAreaBackgroundVisible(false);
    chart->setMargins(QMargins(0, 0, 0, 0));
    chart->layout()->setContentsMargins(0, 0, 0, 0);
    chart->setBackgroundRoundness(0);
    chart->setAnimationOptions(QChart::NoAnimation);
    return chart;
}

// Axis labels in the system font at `pointSize` in the secondary text colour of what `widget` is drawn
// on, grid lines (when shown) in its border colour.
void styleAxis(QAbstractAxis& axis, const QWidget& widget, int pointSize, bool gridVisible)
{
    // A chart view is see-through, so its own palette holds a transparent window: the colours are
    // those of what it is drawn on.
    const QPalette& palette = widget.parentWidget() ? widget.parentWidget()->palette() : widget.palette();
    axis.setLabelsFont(UiFont::system(pointSize));
    axis.setLabelsBrush(AppColors::color(AppColors::AppSecondary, palette));
    axis.setLineVisible(false);
    axis.setGridLineVisible(gridVisible);
    axis.setGridLineColor(AppColors::color(AppColors::AppBorder, palette));
    axis.setShadesVisible(false);
    axis.setTitleVisible(false);
}

class DailyUsageChartView : public QChartView, public DailyUsageChartDrawing {
public:
    explicit DailyUsageChartView(QWidget* parent);

    QWidget* widget() override { return this; }
    void setTotals(const QList<SkillUsageStatistics::DayTotal>& totals) override;
    QList<int> countsPerDay() const override;
    QStringList dayLabels() const override;

protected:
    void changeEvent(QEvent* event) override;

private:
    QList<SkillUsageStatistics::DayTotal> m_totals;
};

DailyUsageChartView::DailyUsageChartView(QWidget* parent) : QChartView(makeChart(), parent)
{
    setRenderHint(QPainter::Antialiasing);
    setStyleSheet(QStringLiteral("background: transparent"));
    setFixedHeight(DailyUsageChart::kHeight);
}

void DailyUsageChartView::setTotals(const QList<SkillUsageStatistics::DayTotal>& totals)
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
    styleAxis(*dayAxis, *this, 9, true);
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
    styleAxis(*countAxis, *this, 9, true);
    drawn->addAxis(countAxis, Qt::AlignLeft);
    series->attachAxis(countAxis);
}

void DailyUsageChartView::changeEvent(QEvent* event)
{
    QChartView::changeEvent(event);
    // Axis and bar colours are handed to the chart as values: draw it again in the new palette, once
    // the change has been delivered, since redrawing replaces the axes.
    if (event->type() == QEvent::PaletteChange)
        QMetaObject::invokeMethod(this, [this] { setTotals(m_totals); }, Qt::QueuedConnection);
}

QList<int> DailyUsageChartView::countsPerDay() const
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

QStringList DailyUsageChartView::dayLabels() const
{
    for (QAbstractAxis* axis : chart()->axes(Qt::Horizontal)) {
        if (auto* days = qobject_cast<QCategoryAxis*>(axis))
            return days->categoriesLabels();
    }
    return {};
}

}  // namespace

extern "C" Q_DECL_EXPORT DailyUsageChartDrawing* brindlowMakeDailyUsageChart(QWidget* parent)
{
    return new DailyUsageChartView(parent);
}

static_assert(std::is_same_v<decltype(&brindlowMakeDailyUsageChart), DailyUsageChartMaker>);
