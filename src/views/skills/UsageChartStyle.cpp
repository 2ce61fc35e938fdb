#include "UsageChartStyle.h"

#include "theme/UiFont.h"
#include "theme/AppColors.h"

#include <QGraphicsLayout>
#include <QLinearGradient>
#include <QWidget>
#include <QtCharts/QAbstractAxis>

using namespace QtCharts;

namespace UsageChartStyle {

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

void styleAxis(QAbstractAxis& axis, const QWidget& widget, int pointSize, bool gridVisible)
{
    // A chart view is see-through, so its own palette holds a transparent window: the colours are
    // those of the section it is drawn on.
    const QPalette& palette = widget.parentWidget() ? widget.parentWidget()->palette() : widget.palette();
    axis.setLabelsFont(UiFont::system(pointSize));
    axis.setLabelsBrush(AppColors::color(AppColors::AppSecondary, palette));
    axis.setLineVisible(false);
    axis.setGridLineVisible(gridVisible);
    axis.setGridLineColor(AppColors::color(AppColors::AppBorder, palette));
    axis.setShadesVisible(false);
    axis.setTitleVisible(false);
}

QBrush barBrush(const QWidget& widget, Qt::Orientation barDirection)
{
    const QColor accent = widget.palette().color(QPalette::Highlight);
    QLinearGradient gradient = barDirection == Qt::Horizontal ? QLinearGradient(0, 0, 1, 0) : QLinearGradient(0, 1, 0, 0);
    gradient.setCoordinateMode(QGradient::ObjectBoundingMode);
    gradient.setColorAt(0, accent.lighter(130));
    gradient.setColorAt(1, accent);
    return QBrush(gradient);
}

}  // namespace UsageChartStyle
