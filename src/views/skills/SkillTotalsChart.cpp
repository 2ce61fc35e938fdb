#include "SkillTotalsChart.h"

#include "UiFont.h"
#include "UsageChartStyle.h"
#include "theme/AppColors.h"

#include <QtCharts/QBarCategoryAxis>
#include <QtCharts/QBarSet>
#include <QtCharts/QHorizontalBarSeries>
#include <QtCharts/QValueAxis>

#include <algorithm>

using namespace QtCharts;

namespace {

constexpr int kCountMarks = 4;

QHorizontalBarSeries* barSeries(const QChart& chart)
{
    const QList<QAbstractSeries*> series = chart.series();
    return series.isEmpty() ? nullptr : qobject_cast<QHorizontalBarSeries*>(series.first());
}

}  // namespace

SkillTotalsChart::SkillTotalsChart(QWidget* parent) : QChartView(UsageChartStyle::makeChart(), parent)
{
    setRenderHint(QPainter::Antialiasing);
    setStyleSheet(QStringLiteral("background: transparent"));
    setFixedHeight(SkillUsageStatistics::bySkillChartHeight(0));
}

void SkillTotalsChart::setTotals(const QList<SkillUsageStatistics::SkillTotal>& totals)
{
    QChart* drawn = chart();
    drawn->removeAllSeries();
    for (QAbstractAxis* axis : drawn->axes()) {
        drawn->removeAxis(axis);
        delete axis;
    }

    // A horizontal bar chart draws its first category at the bottom: the list goes in from the end.
    auto* bars = new QBarSet(QStringLiteral("Count"));
    QStringList skills;
    int largest = 0;
    for (auto total = totals.crbegin(); total != totals.crend(); ++total) {
        bars->append(total->count);
        skills.append(total->skill);
        largest = std::max(largest, total->count);
    }
    bars->setBrush(UsageChartStyle::barBrush(*this, Qt::Horizontal));
    bars->setPen(Qt::NoPen);
    bars->setLabelFont(UiFont::system(10, QFont::Medium));
    bars->setLabelColor(AppColors::color(AppColors::AppSecondary, this));

    auto* series = new QHorizontalBarSeries;
    series->append(bars);
    series->setBarWidth(0.6);
    series->setLabelsVisible(true);
    series->setLabelsPosition(QAbstractBarSeries::LabelsOutsideEnd);
    series->setLabelsFormat(QStringLiteral("@value"));
    series->setLabelsPrecision(12);
    drawn->addSeries(series);

    auto* skillAxis = new QBarCategoryAxis;
    skillAxis->setCategories(skills);
    UsageChartStyle::styleAxis(*skillAxis, *this, 11, false);
    drawn->addAxis(skillAxis, Qt::AlignLeft);
    series->attachAxis(skillAxis);

    auto* countAxis = new QValueAxis;
    // Room beyond the longest bar for its count.
    countAxis->setRange(0, std::max(1.0, largest * 1.15));
    countAxis->setTickCount(kCountMarks);
    countAxis->applyNiceNumbers();
    countAxis->setLabelFormat(QStringLiteral("%d"));
    UsageChartStyle::styleAxis(*countAxis, *this, 9, true);
    drawn->addAxis(countAxis, Qt::AlignBottom);
    series->attachAxis(countAxis);

    setFixedHeight(SkillUsageStatistics::bySkillChartHeight(totals.size()));
}

QStringList SkillTotalsChart::skillsFromTop() const
{
    QStringList skills;
    for (QAbstractAxis* axis : chart()->axes(Qt::Vertical)) {
        if (auto* categories = qobject_cast<QBarCategoryAxis*>(axis))
            skills = categories->categories();
    }
    std::reverse(skills.begin(), skills.end());
    return skills;
}

QList<int> SkillTotalsChart::countsFromTop() const
{
    QList<int> counts;
    const QHorizontalBarSeries* series = barSeries(*chart());
    if (!series || series->barSets().isEmpty())
        return counts;
    const QBarSet* bars = series->barSets().first();
    for (int index = bars->count() - 1; index >= 0; --index)
        counts.append(static_cast<int>(bars->at(index)));
    return counts;
}
