#pragma once

#include "OrgChartEdge.h"
#include "OrgChartNode.h"

#include <QHash>
#include <QMap>
#include <QList>
#include <QPointF>

// Where an org chart's cards go: rows by depth in the relation tree, and a row below the others for
// cards that have no place yet. Pure functions over the cards in their order.
namespace OrgChartLayout {

constexpr double kHorizontalGap = 40;
constexpr double kVerticalGap = 100;
constexpr double kPadding = 60;
constexpr double kColumnPitch = OrgChartNode::kWidth + kHorizontalGap;
constexpr double kRowPitch = OrgChartNode::kHeight + kVerticalGap;

// Each card's row: the length of the longest relation path from a root (a card nobody's edge points
// to) down to it; 0 for a card no root reaches. Relations that close a cycle are left out of the walk,
// so it ends on any relations and gives the plain longest path when there is no cycle.
QList<int> levels(const QList<OrgChartNode>& nodes, const QList<OrgChartEdge>& edges);

// Every card's centre with the cards in rows by level, each row centred on the fullest one, the
// top row's top edge and the fullest row's left edge at the padding.
QList<QPointF> arrange(const QList<int>& levels);

// Centres for the cards that have no place yet (by index), in one row 130 below the lowest placed
// card, centred between the leftmost and rightmost placed cards. Nothing when no card is placed or
// every card is.
QMap<int, QPointF> placeNew(const QList<OrgChartNode>& nodes);

}  // namespace OrgChartLayout
