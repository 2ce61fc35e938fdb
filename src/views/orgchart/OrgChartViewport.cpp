/*
 * Works out where the chart's plane lies after a zoom or a fit. Each function leaves its object
 * unchanged and returns the new value, so a caller has to store the result.
 */
#include "OrgChartViewport.h"

#include "OrgChartNode.h"

#include <algorithm>
#include <cmath>

OrgChartViewport OrgChartViewport::zoomed(double factor, const QPointF& anchor) const
{
    OrgChartViewport result = *this;
    result.scale = std::clamp(scale * factor, kMinimumScale, kMaximumScale);
    // The ratio uses the clamped scale, so at a limit it is 1 and the offset stays put. Scale 2
    // with factor 2 stops at 3, ratio 1.5; anchor 100 and offset 40 then give offset 10.
    const double ratio = result.scale / scale;
    result.offset = anchor - ratio * (anchor - offset);
    return result;
}

OrgChartViewport OrgChartViewport::fitted(const QList<QPointF>& cardCentres, const QSizeF& size) const
{
    if (cardCentres.isEmpty())
        return *this;
    double left = cardCentres.first().x();
    double right = left;
    double top = cardCentres.first().y();
    double bottom = top;
    for (const QPointF& centre : cardCentres) {
        left = std::min(left, centre.x());
        right = std::max(right, centre.x());
        top = std::min(top, centre.y());
        bottom = std::max(bottom, centre.y());
    }
    // The centres reach only from middle to middle; one card size more covers the outer halves.
    const double boxWidth = right - left + OrgChartNode::kWidth;
    const double boxHeight = bottom - top + OrgChartNode::kHeight;
    OrgChartViewport result;
    result.scale = std::clamp(std::min(0.8 * size.width() / boxWidth, 0.8 * size.height() / boxHeight), 0.3, 1.0);
    const QPointF boxCentre((left + right) / 2, (top + bottom) / 2);
    result.offset = QPointF(size.width() / 2, size.height() / 2) - boxCentre * result.scale;
    return result;
}

QPointF OrgChartViewport::firstGridPoint() const
{
    const double spacing = gridSpacing();
    // The remainder keeps the offset's sign: at spacing 20, 50 gives 10 and -30 gives -10, just
    // outside the view.
    return {std::fmod(offset.x(), spacing), std::fmod(offset.y(), spacing)};
}
