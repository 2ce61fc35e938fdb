#pragma once

#include "Agent.h"

#include <QPointF>
#include <QSizeF>
#include <QUuid>

// One card of an org chart. `position` is the card's centre in canvas units; (0, 0) means not placed
// yet. A card carried over by a refresh keeps its `id` while `agentId` follows the reloaded agent, so
// cards are found by `id` for moving and selecting, and by `agentId` for edges.
struct OrgChartNode {
    static constexpr double kWidth = 140;
    static constexpr double kHeight = 60;

    QUuid id;
    QUuid agentId;
    Agent agent;
    QPointF position;
    QSizeF size {kWidth, kHeight};
    int level = 0;

    bool isPlaced() const { return !position.isNull(); }
    // The card's rectangle: its left and top edges lie inside, its right and bottom edges outside.
    bool contains(const QPointF& point) const
    {
        const double left = position.x() - size.width() / 2;
        const double top = position.y() - size.height() / 2;
        return point.x() >= left && point.x() < left + size.width() && point.y() >= top
            && point.y() < top + size.height();
    }
    QPointF bottomCentre() const { return {position.x(), position.y() + size.height() / 2}; }
    QPointF topCentre() const { return {position.x(), position.y() - size.height() / 2}; }

    // The key that finds an agent again after a reload: its definition file, else its name.
    static QString stableKey(const Agent& agent) { return agent.filePath.isEmpty() ? agent.name : agent.filePath; }
};
