#pragma once

#include <QPointF>
#include <QRectF>

// Where the parts of an org-chart card lie, in canvas units, around a card's centre for a card of
// the standard 140 × 60: the input dot on top, the card proper 5 above the centre, the output port
// below. Edges run from 30 below a parent's centre (inside its port) to 30 above a child's (into its
// input dot).
namespace OrgChartCardGeometry {

QRectF cardRect(const QPointF& centre);
QRectF inputDotRect(const QPointF& centre);
QRectF portRect(const QPointF& centre);
// A drag may start on the port up to 10 outside the drawn circle.
bool portHit(const QPointF& centre, const QPointF& point);
bool cardHit(const QPointF& centre, const QPointF& point);
// The drop highlight around the card proper of the card under a dragged connection.
QRectF dropHighlightRect(const QPointF& centre);
// Everything the card draws, shadow and port included, for culling and repainting.
QRectF paintedRect(const QPointF& centre);

}  // namespace OrgChartCardGeometry
