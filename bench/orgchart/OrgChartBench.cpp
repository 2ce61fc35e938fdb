// The org chart at the sizes a large team reaches: building the cards and edges with their layout, and
// one frame of the canvas (every card and edge) while a card is dragged.

#include "OrgChartModel.h"
#include "OrgChartPositions.h"
#include "SystemRuntimeClock.h"
#include "orgchart/OrgChartCardPainter.h"
#include "orgchart/OrgChartEdgePaths.h"

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

namespace {

// A tree of `count` agents, each the child of the one at half its index, as relations of a team.
struct Team {
    QList<Agent> agents;
    QList<AgentRelation> relations;
};

Team team(int count)
{
    Team made;
    for (int index = 0; index < count; ++index) {
        Agent agent;
        agent.name = QStringLiteral("agent-%1").arg(index);
        agent.filePath = QStringLiteral("/team/.claude/agents/%1.md").arg(agent.name);
        agent.color = AgentColor(index % 8);
        made.agents.append(agent);
        if (index > 0) {
            AgentRelation relation;
            relation.parentAgentId = made.agents.at((index - 1) / 2).id;
            relation.childAgentId = agent.id;
            made.relations.append(relation);
        }
    }
    return made;
}

// Every card rebuilt and laid out afresh: the cost of opening the chart or of a reload that added an
// agent, for 500 agents.
void OrgChartUpdateAndLayout(benchmark::State& state)
{
    SystemRuntimeClock clock;
    OrgChartPositions positions(clock, QStringLiteral("/nonexistent/orgchart_positions.json"));
    const Team agents = team(int(state.range(0)));
    for (auto _ : state) {
        OrgChartModel model(positions);
        model.update(agents.agents, agents.relations, OrgChartFilter::All, true);
        model.autoLayout();
        benchmark::DoNotOptimize(model.nodes().size());
    }
}
BENCHMARK(OrgChartUpdateAndLayout)->Arg(500)->Unit(benchmark::kMillisecond);

// One frame of a card drag among 200 cards: the card moves, then every edge and card is drawn.
void OrgChartDragFrame(benchmark::State& state)
{
    SystemRuntimeClock clock;
    OrgChartPositions positions(clock, QStringLiteral("/nonexistent/orgchart_positions.json"));
    const Team agents = team(int(state.range(0)));
    OrgChartModel model(positions);
    model.update(agents.agents, agents.relations, OrgChartFilter::All, true);
    QImage frame(1600, 1000, QImage::Format_ARGB32_Premultiplied);
    const QPalette palette = QApplication::palette();
    const QUuid dragged = model.nodes().first().id;
    double x = 0;
    for (auto _ : state) {
        model.moveNode(dragged, {x += 1, 90});
        QPainter painter(&frame);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.scale(0.3, 0.3);
        for (const OrgChartEdge& edge : model.edges())
            painter.drawPath(OrgChartEdgePaths::edge(model.sourcePoint(edge), model.targetPoint(edge)));
        for (const OrgChartNode& node : model.nodes())
            OrgChartCardPainter::paint(painter, node, {}, palette);
    }
}
BENCHMARK(OrgChartDragFrame)->Arg(200)->Unit(benchmark::kMillisecond);

}  // namespace
