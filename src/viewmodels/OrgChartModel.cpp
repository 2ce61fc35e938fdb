/*
 * Turns agents and relations into cards and edges, and handles hit tests, moves and relation
 * drawing on them. update() first copies the current centres into the shared cache, then refreshes
 * or rebuilds the cards, then the edges, and places cards last, because the full layout reads the
 * edges. A centre lives both in its card and in the cache under the agent's name, so code that
 * moves a card writes both.
 */
#include "OrgChartModel.h"

#include "OrgChartLayout.h"
#include "OrgChartPositions.h"

#include <QSet>

namespace {

QList<Agent> visibleAgents(const QList<Agent>& agents, OrgChartFilter filter, bool showGlobalAgents)
{
    if (filter == OrgChartFilter::All)
        return agents;
    QList<Agent> visible;
    for (const Agent& agent : agents) {
        if (agent.scope == AgentScope::Project || (showGlobalAgents && agent.scope == AgentScope::User))
            visible.append(agent);
    }
    return visible;
}

// A set ignores order and folds agents with equal keys into one, so a mere reordering of the
// agents doesn't count as a different chart.
QSet<QString> stableKeys(const QList<Agent>& agents)
{
    QSet<QString> keys;
    for (const Agent& agent : agents)
        keys.insert(OrgChartNode::stableKey(agent));
    return keys;
}

}  // namespace

OrgChartModel::OrgChartModel(OrgChartPositions& positions, QObject* parent) : QObject(parent), m_positions(positions) {}

void OrgChartModel::setSelectedNodeId(const std::optional<QUuid>& nodeId)
{
    if (m_selectedNodeId == nodeId)
        return;
    m_selectedNodeId = nodeId;
    emit selectionChanged();
}

void OrgChartModel::setDragPoint(const QPointF& point)
{
    if (!m_dragConnection)
        return;
    m_dragConnection->currentPoint = point;
    emit dragConnectionChanged();
}

void OrgChartModel::clearDragConnection()
{
    if (!m_dragConnection)
        return;
    m_dragConnection.reset();
    emit dragConnectionChanged();
}

void OrgChartModel::update(const QList<Agent>& agents, const QList<AgentRelation>& relations, OrgChartFilter filter,
                           bool showGlobalAgents)
{
    const QList<Agent> visible = visibleAgents(agents, filter, showGlobalAgents);
    // The pointers go into `visible`, which is const and lives until this method returns.
    QHash<QUuid, const Agent*> visibleById;
    for (const Agent& agent : visible)
        visibleById.insert(agent.id, &agent);

    // The centres reach the cache before a rebuild reads them back by name; cards without a place
    // are skipped so that (0, 0) isn't remembered as one.
    for (const OrgChartNode& node : std::as_const(m_nodes)) {
        if (node.isPlaced())
            m_positions.setPosition(node.agent.name, node.position);
    }

    QList<Agent> shownAgents;
    for (const OrgChartNode& node : std::as_const(m_nodes))
        shownAgents.append(node.agent);
    // Equal key sets mean the same definitions, even if a reload gave the agents new ids: the
    // cards keep their `id`, centre and order, so a selection by card id still holds. Otherwise,
    // or with no cards yet, new cards take their ids from the agents.
    if (!m_nodes.isEmpty() && stableKeys(visible) == stableKeys(shownAgents)) {
        QHash<QString, const Agent*> visibleByKey;
        for (const Agent& agent : visible)
            visibleByKey.insert(OrgChartNode::stableKey(agent), &agent);
        for (OrgChartNode& node : m_nodes) {
            if (const Agent* agent = visibleByKey.value(OrgChartNode::stableKey(node.agent))) {
                node.agent = *agent;
                node.agentId = agent->id;
            }
        }
    } else {
        m_nodes.clear();
        m_nodes.reserve(visible.size());
        for (const Agent& agent : visible) {
            OrgChartNode node;
            node.id = agent.id;
            node.agentId = agent.id;
            node.agent = agent;
            node.position = m_positions.position(agent.name).value_or(QPointF());
            m_nodes.append(node);
        }
    }
    indexAgents();

    m_edges.clear();
    for (const AgentRelation& relation : relations) {
        // value() gives null for an id that isn't among the visible agents, so a relation with a
        // filtered-out end yields no edge.
        const Agent* parent = visibleById.value(relation.parentAgentId);
        const Agent* child = visibleById.value(relation.childAgentId);
        if (!parent || !child)
            continue;
        OrgChartEdge edge;
        edge.sourceAgentId = relation.parentAgentId;
        edge.targetAgentId = relation.childAgentId;
        edge.parentStableId = OrgChartNode::stableKey(*parent);
        edge.childAgentName = child->name;
        edge.isCrossScope = parent->scope == AgentScope::User && child->scope == AgentScope::Project;
        // Two project agents count as cross-project only when both project names are known; a
        // missing one leaves this false.
        edge.isCrossProject = parent->scope == AgentScope::Project && child->scope == AgentScope::Project
            && parent->sourceProjectName && child->sourceProjectName
            && *parent->sourceProjectName != *child->sourceProjectName;
        m_edges.append(edge);
    }

    const bool nonePlaced =
        std::none_of(m_nodes.cbegin(), m_nodes.cend(), [](const OrgChartNode& node) { return node.isPlaced(); });
    if (nonePlaced)
        autoLayout();
    else
        placeNewNodes();
    emit nodesChanged();
    emit edgesChanged();
}

const OrgChartNode* OrgChartModel::nodeAt(const QPointF& point) const
{
    for (const OrgChartNode& node : m_nodes) {
        if (node.contains(point))
            return &node;
    }
    return nullptr;
}

const OrgChartNode* OrgChartModel::node(const QUuid& nodeId) const
{
    for (const OrgChartNode& node : m_nodes) {
        if (node.id == nodeId)
            return &node;
    }
    return nullptr;
}

void OrgChartModel::moveNode(const QUuid& nodeId, const QPointF& centre)
{
    for (OrgChartNode& node : m_nodes) {
        if (node.id != nodeId)
            continue;
        node.position = centre;
        m_positions.setPosition(node.agent.name, centre);
        m_positions.scheduleSave();
        emit nodesChanged();
        return;
    }
}

void OrgChartModel::beginConnection(const QUuid& nodeId)
{
    const OrgChartNode* source = node(nodeId);
    if (!source)
        return;
    // For a card centred at (100, 100) the pointer end starts at (100, 130), just outside its
    // rectangle, which spans y from 70 up to but not including 130.
    m_dragConnection = OrgChartDragConnection {nodeId, source->bottomCentre()};
    emit dragConnectionChanged();
}

std::optional<std::pair<QUuid, QUuid>> OrgChartModel::endConnection()
{
    if (!m_dragConnection)
        return std::nullopt;
    const OrgChartDragConnection connection = *m_dragConnection;
    m_dragConnection.reset();
    emit dragConnectionChanged();
    const OrgChartNode* target = nodeAt(connection.currentPoint);
    if (!target || target->id == connection.sourceNodeId)
        return std::nullopt;
    // An update during the drag may have removed the starting card.
    const OrgChartNode* source = node(connection.sourceNodeId);
    if (!source)
        return std::nullopt;
    // Agent ids rather than card ids, because the two can differ once a refresh has carried a card
    // over to a reloaded agent.
    return std::make_pair(source->agentId, target->agentId);
}

QPointF OrgChartModel::sourcePoint(const OrgChartEdge& edge) const
{
    const OrgChartNode* parent = nodeOfAgent(edge.sourceAgentId);
    return parent ? parent->bottomCentre() : QPointF();
}

QPointF OrgChartModel::targetPoint(const OrgChartEdge& edge) const
{
    const OrgChartNode* child = nodeOfAgent(edge.targetAgentId);
    return child ? child->topCentre() : QPointF();
}

// Levels and centres are read by card index, so both lists must match m_nodes in order and length.
// Emits nothing itself; update() announces the cards after calling it.
void OrgChartModel::autoLayout()
{
    if (m_nodes.isEmpty())
        return;
    const QList<int> levels = OrgChartLayout::levels(m_nodes, m_edges);
    const QList<QPointF> positions = OrgChartLayout::arrange(levels);
    for (int index = 0; index < m_nodes.size(); ++index) {
        m_nodes[index].level = levels.at(index);
        m_nodes[index].position = positions.at(index);
        m_positions.setPosition(m_nodes.at(index).agent.name, positions.at(index));
    }
    m_positions.scheduleSave();
}

void OrgChartModel::placeNewNodes()
{
    // The keys are indexes into m_nodes, so the list must keep its order until the loop is done.
    const QMap<int, QPointF> placed = OrgChartLayout::placeNew(m_nodes);
    if (placed.isEmpty())
        return;
    for (auto entry = placed.cbegin(); entry != placed.cend(); ++entry) {
        m_nodes[entry.key()].position = entry.value();
        m_positions.setPosition(m_nodes.at(entry.key()).agent.name, entry.value());
    }
    m_positions.scheduleSave();
}

// Walks backwards so that the lowest index is inserted last and wins: with cards 1 and 4 on one
// agent, 4 goes in first and 1 replaces it.
void OrgChartModel::indexAgents()
{
    m_firstCardOfAgent.clear();
    for (int index = m_nodes.size() - 1; index >= 0; --index)
        m_firstCardOfAgent.insert(m_nodes.at(index).agentId, index);
}

const OrgChartNode* OrgChartModel::nodeOfAgent(const QUuid& agentId) const
{
    const auto found = m_firstCardOfAgent.constFind(agentId);
    return found == m_firstCardOfAgent.cend() ? nullptr : &m_nodes.at(*found);
}
