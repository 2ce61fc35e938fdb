/*
 * Works out where the cards of an org chart go. levels() gives each card a row from the parent
 * relations, arrange() turns those rows into centre points, and placeNew() puts cards without a
 * position under those that have one. Cards are known by their index in `nodes` throughout, and
 * the lists returned by the first two keep that order, so the nodes must not be reordered between
 * the calls.
 */
#include "OrgChartLayout.h"

#include <QSet>

#include <algorithm>
#include <deque>
#include <utility>
#include <vector>

namespace {

// For each card, the cards of its children (the first card of each child agent), in edge order.
std::vector<std::vector<int>> childrenOf(const QList<OrgChartNode>& nodes, const QList<OrgChartEdge>& edges,
                             QSet<int>* childCards, QSet<QUuid>* childAgents)
{
    QHash<QUuid, int> firstCardOfAgent;
    QHash<QUuid, QList<QUuid>> childAgentsOf;
    // Walking backwards lets the lowest index overwrite the later ones, which leaves the first
    // card of an agent that has several.
    for (int index = nodes.size() - 1; index >= 0; --index)
        firstCardOfAgent.insert(nodes.at(index).agentId, index);
    for (const OrgChartEdge& edge : edges) {
        childAgentsOf[edge.sourceAgentId].append(edge.targetAgentId);
        childAgents->insert(edge.targetAgentId);
    }
    std::vector<std::vector<int>> children(nodes.size());
    for (int index = 0; index < nodes.size(); ++index) {
        // Every card of a parent agent gets the links, but they lead only to the child's first
        // card. A child without a card is left out.
        for (const QUuid& child : childAgentsOf.value(nodes.at(index).agentId)) {
            const auto card = firstCardOfAgent.constFind(child);
            if (card != firstCardOfAgent.cend()) {
                children[index].push_back(*card);
                childCards->insert(*card);
            }
        }
    }
    return children;
}

// Drops every child link that points back to a card still being walked from the roots (a depth-first
// walk, roots and children in order), which leaves the relations the roots reach without a cycle.
void dropCycleLinks(std::vector<std::vector<int>>& children, const QList<int>& roots)
{
    enum class Mark { Unvisited, OnPath, Done };
    std::vector<Mark> marks(children.size(), Mark::Unvisited);
    for (const int root : roots) {
        if (marks.at(root) != Mark::Unvisited)
            continue;
        // Each frame is a card and the position of the next child link to follow.
        std::vector<std::pair<int, int>> path {{root, 0}};
        marks[root] = Mark::OnPath;
        while (!path.empty()) {
            // Both names refer into `path`, so they must not be used after pop_back() or
            // emplace_back(). That is why the mark is set before the pop and `next` is advanced
            // before the push.
            auto& [card, next] = path.back();
            if (next >= int(children.at(card).size())) {
                marks[card] = Mark::Done;
                path.pop_back();
                continue;
            }
            const int child = children.at(card).at(next);
            if (marks.at(child) == Mark::OnPath) {
                // The erase moves the following link into position `next`, so `next` stays as it
                // is. With R to A, A to B and B to A, the walk from R drops B's link to A and
                // keeps R, A, B as a chain. A card linked to itself loses that link too.
                children[card].erase(children[card].begin() + next);
                continue;
            }
            ++next;
            // A card already done keeps this link but is not walked again, since it cannot lead
            // back to the current path.
            if (marks.at(child) == Mark::Unvisited) {
                marks[child] = Mark::OnPath;
                path.emplace_back(child, 0);
            }
        }
    }
}

}  // namespace

namespace OrgChartLayout {

QList<int> levels(const QList<OrgChartNode>& nodes, const QList<OrgChartEdge>& edges)
{
    QSet<int> childCards;
    QSet<QUuid> childAgents;
    std::vector<std::vector<int>> children = childrenOf(nodes, edges, &childCards, &childAgents);
    QList<int> roots;
    for (int index = 0; index < nodes.size(); ++index) {
        // Agents that form a closed circle are all children, so none of them becomes a root.
        if (!childAgents.contains(nodes.at(index).agentId))
            roots.append(index);
    }
    // Needed before the queue below: around a cycle the level would grow with each round, and the
    // queue would never empty.
    dropCycleLinks(children, roots);

    std::vector<int> recorded(nodes.size(), -1);
    std::deque<std::pair<int, int>> queue;
    for (const int root : std::as_const(roots))
        queue.emplace_back(root, 0);
    while (!queue.empty()) {
        const auto [card, level] = queue.front();
        queue.pop_front();
        // A card ends on its deepest level. With R to A, R to B and A to B, card B is first
        // recorded at 1, then reached through A and raised to 2, and its children are queued again
        // one level lower down.
        if (recorded.at(card) >= level)
            continue;
        recorded[card] = level;
        for (const int child : children.at(card))
            queue.emplace_back(child, level + 1);
    }
    QList<int> levels;
    levels.reserve(int(recorded.size()));
    // Cards that no root reaches still hold -1 and go to the top row.
    for (const int level : recorded)
        levels.append(std::max(level, 0));
    return levels;
}

QList<QPointF> arrange(const QList<int>& levels)
{
    // The maximum below is dereferenced, so there must be at least one level. Levels must not be
    // negative either, as they index the rows.
    if (levels.isEmpty())
        return {};
    const int deepest = *std::max_element(levels.cbegin(), levels.cend());
    std::vector<int> rowSizes(deepest + 1, 0);
    for (const int level : levels)
        ++rowSizes[level];
    const int fullest = *std::max_element(rowSizes.cbegin(), rowSizes.cend());
    const double width = fullest * kColumnPitch - kHorizontalGap + 2 * kPadding;

    std::vector<int> placedInRow(deepest + 1, 0);
    QList<QPointF> positions;
    positions.reserve(levels.size());
    for (const int level : levels) {
        const int count = rowSizes.at(level);
        const int index = placedInRow[level]++;
        const double rowWidth = count * kColumnPitch - kHorizontalGap;
        // Each row is centred in the width of the fullest one, and the half sizes move from a
        // card's edge to its centre. With rows of three cards and one, the single card gets the
        // same x as the middle card of the three.
        positions.append({(width - rowWidth) / 2 + OrgChartNode::kWidth / 2 + index * kColumnPitch,
                          level * kRowPitch + kPadding + OrgChartNode::kHeight / 2});
    }
    return positions;
}

QMap<int, QPointF> placeNew(const QList<OrgChartNode>& nodes)
{
    QList<int> unplaced;
    double lowest = 0;
    double leftmost = 0;
    double rightmost = 0;
    bool anyPlaced = false;
    for (int index = 0; index < nodes.size(); ++index) {
        const OrgChartNode& node = nodes.at(index);
        if (!node.isPlaced()) {
            unplaced.append(index);
            continue;
        }
        const QPointF& at = node.position;
        // The first placed card sets all three bounds; starting from 0 would stretch them to the
        // origin when the cards lie far from it.
        lowest = anyPlaced ? std::max(lowest, at.y()) : at.y();
        leftmost = anyPlaced ? std::min(leftmost, at.x()) : at.x();
        rightmost = anyPlaced ? std::max(rightmost, at.x()) : at.x();
        anyPlaced = true;
    }
    QMap<int, QPointF> placed;
    // With no placed card there is nothing to line up with, and the result is empty, as it is when
    // no card needs a place.
    if (!anyPlaced || unplaced.isEmpty())
        return placed;
    const double rowY = lowest + kVerticalGap + OrgChartNode::kHeight / 2;
    const double centreX = (leftmost + rightmost) / 2;
    const double rowWidth = unplaced.size() * kColumnPitch - kHorizontalGap;
    // The keys are indexes into `nodes`; cards that already have a position do not appear in the
    // map.
    for (int k = 0; k < unplaced.size(); ++k)
        placed.insert(unplaced.at(k), {centreX - rowWidth / 2 + OrgChartNode::kWidth / 2 + k * kColumnPitch, rowY});
    return placed;
}

}  // namespace OrgChartLayout
