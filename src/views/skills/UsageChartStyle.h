#pragma once

#include <QBrush>

class QWidget;

// The look both usage charts share: the accent colour's gradient for bars.
namespace UsageChartStyle {

// The accent colour of `widget` as a gradient along the bar's length.
QBrush barBrush(const QWidget& widget, Qt::Orientation barDirection);

}  // namespace UsageChartStyle
