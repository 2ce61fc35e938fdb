/*
 * Builds the painter paths for relations and for the line being dragged, and derives the clickable
 * area from the very path that is drawn.
 */
#include "OrgChartEdgePaths.h"

#include <QPainterPathStroker>

#include <cmath>

namespace OrgChartEdgePaths {

QPainterPath edge(const QPointF& from, const QPointF& to)
{
    constexpr double kArm = 8;
    constexpr double kHalfAngle = M_PI / 6;
    // The absolute value makes the curve enter from above even when the child is higher. From (0,
    // 0) to (0, 100) the bend is 40, and the arms end at about (-4, 93) and (4, 93).
    const double bend = std::abs(to.y() - from.y()) * 0.4;
    QPainterPath path(from);
    path.cubicTo(QPointF(from.x(), from.y() + bend), QPointF(to.x(), to.y() - bend), to);
    const double direction = std::atan2(to.y() - (to.y() - bend), to.x() - to.x());
    path.moveTo(to);
    path.lineTo(to.x() - kArm * std::cos(direction - kHalfAngle), to.y() - kArm * std::sin(direction - kHalfAngle));
    path.moveTo(to);
    path.lineTo(to.x() - kArm * std::cos(direction + kHalfAngle), to.y() - kArm * std::sin(direction + kHalfAngle));
    return path;
}

QPainterPath hitArea(const QPointF& from, const QPointF& to, double width)
{
    QPainterPathStroker stroker;
    stroker.setWidth(width);
    stroker.setCapStyle(Qt::RoundCap);
    stroker.setJoinStyle(Qt::RoundJoin);
    stroker.setMiterLimit(10);
    // simplified() merges the overlapping outlines of curve and arms into one area.
    return stroker.createStroke(edge(from, to)).simplified();
}

QPainterPath dragLine(const QPointF& from, const QPointF& to)
{
    QPainterPath path(from);
    path.lineTo(to);
    return path;
}

}  // namespace OrgChartEdgePaths
