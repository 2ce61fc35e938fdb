/*
 * Paints one row per skill total, in the order setTotals() received them; nothing here sorts.
 * m_totals is the single source for painting, tooltips and the list accessors, and the column
 * widths are measured from it anew on each call, so they follow the widget's current width.
 * rowRect() gives painting and hit testing the same rows.
 */
#include "SkillTotalsChart.h"

#include "theme/UiFont.h"
#include "UsageChartStyle.h"
#include "theme/AppColors.h"

#include <QHelpEvent>
#include <QPainter>
#include <QToolTip>

#include <algorithm>
#include <cmath>

namespace {

// The widget's height comes from SkillUsageStatistics::bySkillChartHeight(), so a change to the
// margin or row height here must stay in step with that function.
constexpr int kRowHeight = 28;
constexpr int kTopMargin = 12;
constexpr int kGap = 8;
constexpr int kBarHeight = 16;

QFont nameFont()
{
    return UiFont::system(11);
}

QFont countFont()
{
    return UiFont::system(10, QFont::Medium);
}

}  // namespace

SkillTotalsChart::SkillTotalsChart(QWidget* parent) : QWidget(parent)
{
    setFixedHeight(SkillUsageStatistics::bySkillChartHeight(0));
}

void SkillTotalsChart::setTotals(const QList<SkillUsageStatistics::SkillTotal>& totals)
{
    m_totals = totals;
    setFixedHeight(SkillUsageStatistics::bySkillChartHeight(totals.size()));
    update();
}

QStringList SkillTotalsChart::skillsFromTop() const
{
    QStringList skills;
    for (const SkillUsageStatistics::SkillTotal& total : m_totals)
        skills << total.skill;
    return skills;
}

QList<int> SkillTotalsChart::countsFromTop() const
{
    QList<int> counts;
    for (const SkillUsageStatistics::SkillTotal& total : m_totals)
        counts << total.count;
    return counts;
}

QStringList SkillTotalsChart::shownNamesFromTop() const
{
    const QFontMetrics metrics(nameFont());
    const int column = nameColumnWidth();
    QStringList names;
    for (const SkillUsageStatistics::SkillTotal& total : m_totals)
        names << metrics.elidedText(total.skill, Qt::ElideRight, column);
    return names;
}

int SkillTotalsChart::nameColumnWidth() const
{
    // Measured in fractions and rounded up: a column of the rounded-down width cuts the longest name.
    const QFontMetricsF metrics(nameFont());
    int widest = 0;
    for (const SkillUsageStatistics::SkillTotal& total : m_totals)
        widest = std::max(widest, static_cast<int>(std::ceil(metrics.horizontalAdvance(total.skill))));
    // The room left after a third of the width for the bars, two gaps and the counts. At width 300
    // with counts 12 wide it is 300 - 100 - 16 - 12 = 172: a longest name of 90 pixels gives a
    // column of 90, one of 240 a column of 172. The max() below keeps a very narrow widget from
    // giving a negative width.
    const int room = width() - width() / 3 - 2 * kGap - countColumnWidth();
    return std::max(0, std::min(widest, room));
}

int SkillTotalsChart::countColumnWidth() const
{
    const QFontMetrics metrics(countFont());
    int widest = 0;
    for (const SkillUsageStatistics::SkillTotal& total : m_totals)
        widest = std::max(widest, metrics.horizontalAdvance(QString::number(total.count)));
    return widest;
}

QRect SkillTotalsChart::rowRect(int row) const
{
    return QRect(0, kTopMargin + row * kRowHeight, width(), kRowHeight);
}

int SkillTotalsChart::rowAt(const QPoint& point) const
{
    // Rows touch each other, so inside the widget a point misses only above the first row or below
    // the last.
    for (int row = 0; row < m_totals.size(); ++row) {
        if (rowRect(row).contains(point))
            return row;
    }
    return -1;
}

QString SkillTotalsChart::toolTipAt(const QPoint& point) const
{
    const int row = rowAt(point);
    if (row < 0)
        return QString();
    const SkillUsageStatistics::SkillTotal& total = m_totals.at(row);
    return QStringLiteral("%1: %2").arg(total.skill).arg(total.count);
}

bool SkillTotalsChart::event(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const QString tip = toolTipAt(help->pos());
        // A row's tip holds at least the colon, so an empty one means the pointer is off the rows.
        if (tip.isEmpty()) {
            QToolTip::hideText();
            event->ignore();
        } else {
            // With the row's rectangle given, Qt hides the tip once the pointer leaves that row.
            QToolTip::showText(help->globalPos(), tip, this, rowRect(rowAt(help->pos())));
        }
        return true;
    }
    return QWidget::event(event);
}

void SkillTotalsChart::paintEvent(QPaintEvent*)
{
    if (m_totals.isEmpty())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor text = AppColors::color(AppColors::AppSecondary, this);
    const int column = nameColumnWidth();
    const int widestCount = countColumnWidth();
    // Starting at 1 keeps the division below defined when every count is zero.
    int largest = 1;
    for (const SkillUsageStatistics::SkillTotal& total : m_totals)
        largest = std::max(largest, total.count);
    const int barStart = column + kGap;
    const int barSpace = std::max(1, width() - barStart - kGap - widestCount);
    const QStringList names = shownNamesFromTop();
    for (int row = 0; row < m_totals.size(); ++row) {
        const QRect line = rowRect(row);
        painter.setPen(text);
        painter.setFont(nameFont());
        painter.drawText(QRect(0, line.top(), column, line.height()), Qt::AlignVCenter | Qt::AlignRight, names.at(row));
        // Multiplying before dividing keeps the proportion in whole numbers: with a barSpace of
        // 100 and a largest count of 40, a count of 10 gives 1000 / 40 = 25. Very small counts
        // still get a bar 2 pixels long.
        const int length = std::max(2, barSpace * m_totals.at(row).count / largest);
        const QRect bar(barStart, line.center().y() - kBarHeight / 2, length, kBarHeight);
        painter.setPen(Qt::NoPen);
        painter.setBrush(UsageChartStyle::barBrush(*this, Qt::Horizontal));
        painter.drawRoundedRect(bar, 3, 3);
        painter.setPen(text);
        painter.setFont(countFont());
        // The gap held back in barSpace leaves the longest bar's count inside the widget.
        painter.drawText(QRect(bar.right() + kGap / 2, line.top(), widestCount + kGap, line.height()),
                         Qt::AlignVCenter | Qt::AlignLeft, QString::number(m_totals.at(row).count));
    }
}
