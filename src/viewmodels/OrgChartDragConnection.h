#pragma once

#include <QPointF>
#include <QUuid>

// A relation the user is drawing from a card's port: the card it started on and where the pointer is,
// in canvas units.
struct OrgChartDragConnection {
    QUuid sourceNodeId;
    QPointF currentPoint;
};
