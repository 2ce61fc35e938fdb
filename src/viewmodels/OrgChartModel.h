#pragma once

#include "Agent.h"
#include "AgentRelation.h"
#include "OrgChartDragConnection.h"
#include "OrgChartEdge.h"
#include "OrgChartFilter.h"
#include "OrgChartNode.h"

#include <QHash>
#include <QList>
#include <QObject>

#include <optional>
#include <utility>

class OrgChartPositions;

// The cards and edges of one pane's org chart, built from the loaded agents and their relations, with
// the selected card and the relation being drawn. Card places are remembered by agent name in the
// shared positions cache. Lives on the GUI thread.
class OrgChartModel : public QObject {
    Q_OBJECT

public:
    explicit OrgChartModel(OrgChartPositions& positions, QObject* parent = nullptr);

    const QList<OrgChartNode>& nodes() const { return m_nodes; }
    const QList<OrgChartEdge>& edges() const { return m_edges; }
    const std::optional<QUuid>& selectedNodeId() const { return m_selectedNodeId; }
    void setSelectedNodeId(const std::optional<QUuid>& nodeId);
    const std::optional<OrgChartDragConnection>& dragConnection() const { return m_dragConnection; }
    // Moves the pointer end of the relation being drawn; nothing without one.
    void setDragPoint(const QPointF& point);
    void clearDragConnection();

    // Rebuilds the cards, or refreshes their agents in place when the same definitions are shown, then
    // replaces the edges and gives a place to every card that has none: the whole chart is laid out
    // when no card has one. Keeps the selection and the relation being drawn.
    void update(const QList<Agent>& agents, const QList<AgentRelation>& relations, OrgChartFilter filter,
                bool showGlobalAgents);

    // The first card whose rectangle holds the point, in canvas units.
    const OrgChartNode* nodeAt(const QPointF& point) const;
    const OrgChartNode* node(const QUuid& nodeId) const;
    // Puts the card's centre at the point, remembers it and schedules a save; nothing for an unknown id.
    void moveNode(const QUuid& nodeId, const QPointF& centre);
    // Starts a relation at the card's bottom centre; nothing for an unknown id.
    void beginConnection(const QUuid& nodeId);
    // Ends the relation being drawn: the agents of the card it started on (the parent) and of the card
    // under the pointer (the child); nothing over empty canvas, over the starting card, or when that card
    // is gone. The relation being drawn is cleared in every case.
    std::optional<std::pair<QUuid, QUuid>> endConnection();
    // The parent card's bottom centre and the child card's top centre; (0, 0) when the card is missing.
    QPointF sourcePoint(const OrgChartEdge& edge) const;
    QPointF targetPoint(const OrgChartEdge& edge) const;
    // Lays every card out afresh in rows by depth and schedules a save.
    void autoLayout();

signals:
    void nodesChanged();
    void edgesChanged();
    void selectionChanged();
    void dragConnectionChanged();

private:
    void placeNewNodes();
    void indexAgents();
    const OrgChartNode* nodeOfAgent(const QUuid& agentId) const;

    OrgChartPositions& m_positions;
    QList<OrgChartNode> m_nodes;
    QList<OrgChartEdge> m_edges;
    std::optional<QUuid> m_selectedNodeId;
    std::optional<OrgChartDragConnection> m_dragConnection;
    // The first card of each agent id, for the edges' end points.
    QHash<QUuid, int> m_firstCardOfAgent;
};
