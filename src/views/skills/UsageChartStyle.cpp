/*
 * Builds the bar gradient from the widget's highlight colour, running from a lighter shade to the
 * plain colour.
 */
#include "UsageChartStyle.h"

#include "theme/AppColors.h"

#include <QLinearGradient>
#include <QWidget>

namespace UsageChartStyle {

QBrush barBrush(const QWidget& widget, Qt::Orientation barDirection)
{
    const QColor accent = widget.palette().color(QPalette::Highlight);
    // In bounding-box coordinates y grows downwards, so a vertical bar begins at y = 1, its bottom
    // edge.
    QLinearGradient gradient = barDirection == Qt::Horizontal ? QLinearGradient(0, 0, 1, 0) : QLinearGradient(0, 1, 0, 0);
    gradient.setCoordinateMode(QGradient::ObjectBoundingMode);
    gradient.setColorAt(0, accent.lighter(130));
    gradient.setColorAt(1, accent);
    return QBrush(gradient);
}

}  // namespace UsageChartStyle
