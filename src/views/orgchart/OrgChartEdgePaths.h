#pragma once

#include <QPainterPath>
#include <QPointF>

// The lines of the org chart, in canvas units with y growing downwards.
namespace OrgChartEdgePaths {

// A relation: a cubic curve that leaves the parent straight down and reaches the child from straight
// above, with an open arrow head (two 8-unit arms at 30°) at `to`. With `from` and `to` level the
// curve is straight and the head points towards increasing x.
QPainterPath edge(const QPointF& from, const QPointF& to);
// Where a pointer counts as on the edge: the edge's outline stroked with a round pen of `width`.
QPainterPath hitArea(const QPointF& from, const QPointF& to, double width);
// The straight line from the card whose port is being dragged to the pointer.
QPainterPath dragLine(const QPointF& from, const QPointF& to);

}  // namespace OrgChartEdgePaths
