#pragma once

#include <QtCharts/QChart>

class QWidget;

// The look both usage charts share: no legend or frame, the sheet's colours for text and grid, and the
// accent colour's gradient for bars.
namespace UsageChartStyle {

// A chart with nothing drawn around its plot, its background left to the section under it.
QtCharts::QChart* makeChart();
// Axis labels in the system font at `pointSize` in the secondary text colour of what `widget` is drawn
// on, grid lines (when shown) in its border colour.
void styleAxis(QtCharts::QAbstractAxis& axis, const QWidget& widget, int pointSize, bool gridVisible);
// The accent colour of `widget` as a gradient along the bar's length.
QBrush barBrush(const QWidget& widget, Qt::Orientation barDirection);

}  // namespace UsageChartStyle
