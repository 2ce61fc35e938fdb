/*
 * Derives each part of a card from its centre with fixed offsets, so painting and hit testing
 * agree as long as both go through these functions. For a centre at y = 0 and a height of 60, the
 * input dot spans -37 to -27, the card proper -23 to 13 and the port 17 to 37.
 */
#include "OrgChartCardGeometry.h"

#include "OrgChartNode.h"

#include <QLineF>

namespace {

constexpr double kWidth = OrgChartNode::kWidth;
constexpr double kHeight = OrgChartNode::kHeight;
constexpr double kPortRadius = 10;
constexpr double kPortHitMargin = 10;

}  // namespace

namespace OrgChartCardGeometry {

QRectF cardRect(const QPointF& centre)
{
    return {centre.x() - kWidth / 2, centre.y() - (kHeight / 2 - 7), kWidth, kHeight - 24};
}

QRectF inputDotRect(const QPointF& centre)
{
    return {centre.x() - 5, centre.y() - (kHeight / 2 + 7), 10, 10};
}

QRectF portRect(const QPointF& centre)
{
    return {centre.x() - kPortRadius, centre.y() + kHeight / 2 - 13, 2 * kPortRadius, 2 * kPortRadius};
}

bool portHit(const QPointF& centre, const QPointF& point)
{
    // A circle of radius 20 around the port's centre, so it reaches into the card's lowest 6
    // units.
    return QLineF(portRect(centre).center(), point).length() <= kPortRadius + kPortHitMargin;
}

bool cardHit(const QPointF& centre, const QPointF& point)
{
    return cardRect(centre).contains(point);
}

QRectF dropHighlightRect(const QPointF& centre)
{
    // 144 × 40, which is 2 outside the card proper on every side.
    const double width = kWidth + 4;
    const double height = kHeight - 20;
    return {centre.x() - width / 2, centre.y() - 5 - height / 2, width, height};
}

QRectF paintedRect(const QPointF& centre)
{
    return QRectF(centre.x() - kWidth / 2, centre.y() - kHeight / 2 - 8, kWidth, kHeight + 16).adjusted(-8, -8, 8, 8);
}

}  // namespace OrgChartCardGeometry
