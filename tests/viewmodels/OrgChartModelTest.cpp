/*
 * Checks the org chart: which agents become cards and which relations become edges, where the
 * cards are put, how they are hit and connected, and how their places are remembered. A model is
 * fed through update() and takes remembered places from a positions cache, which several models
 * may share; cards without a place get one from the layout. Moves go back into the cache, which
 * writes its file after a delay on a clock the tests advance by hand. A cache therefore has to be
 * loaded before a model uses it, and a test waits for its writes before looking at the file.
 */
#include "OrgChartLayout.h"
#include "OrgChartModel.h"
#include "OrgChartPositions.h"
#include "OrgChartPositionsFile.h"

#include "ManualRuntimeClock.h"
#include "TempHomeTest.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

// The file path is built from project and name, with "home" standing in for a missing project, so
// agents with different names or projects never share a path. For example, "helper" in "alpha"
// gives /agents/alpha/helper.md.
Agent agent(const QString& name, AgentScope scope = AgentScope::Project, const std::optional<QString>& project = std::nullopt)
{
    Agent made;
    made.name = name;
    made.scope = scope;
    made.sourceProjectName = project;
    made.filePath = QStringLiteral("/agents/%1/%2.md").arg(project.value_or(QStringLiteral("home")), name);
    return made;
}

// Links the agents by their current ids, so a relation has to be made again when an agent is given
// a new id.
AgentRelation relation(const Agent& parent, const Agent& child)
{
    AgentRelation made;
    made.parentAgentId = parent.id;
    made.childAgentId = child.id;
    return made;
}

// Places come in the order of the model's cards, which follows the order of the agents passed to
// update(), not their rows. A root passed last is thus last in the expected lists too.
QList<QPointF> positionsOf(const OrgChartModel& model)
{
    QList<QPointF> positions;
    for (const OrgChartNode& node : model.nodes())
        positions.append(node.position);
    return positions;
}

QStringList namesOf(const OrgChartModel& model)
{
    QStringList names;
    for (const OrgChartNode& node : model.nodes())
        names.append(node.agent.name);
    return names;
}

class OrgChartModelTest : public TempHomeTest {
protected:
    // The path is taken after the base set-up has run. No file is put there, so a cache loaded at
    // once starts from a missing file.
    void SetUp() override
    {
        TempHomeTest::SetUp();
        m_path = home() + QStringLiteral("/positions.json");
    }

    // A positions cache that has read its (possibly missing) file.
    std::unique_ptr<OrgChartPositions> loadedPositions()
    {
        auto positions = std::make_unique<OrgChartPositions>(m_clock, m_path);
        // The spy is connected before load() so that the signal can't be missed. wait() counts
        // only signals that arrive while it runs, so loading must report through the event loop,
        // even when the file is missing or does not decode.
        QSignalSpy loaded(positions.get(), &OrgChartPositions::loaded);
        positions->load();
        EXPECT_TRUE(loaded.wait(5000));
        return positions;
    }

    // Being a fixture member, the clock outlives the caches the tests hold as locals and drive
    // through it.
    ManualRuntimeClock m_clock;
    QString m_path;
};

}  // namespace

TEST_F(OrgChartModelTest, FilterChoosesTheCardsAndEdgesAndMarksCrossings)
{
    const Agent lead = agent("lead", AgentScope::User);
    const Agent helper = agent("helper", AgentScope::Project, QStringLiteral("alpha"));
    const Agent other = agent("other", AgentScope::Project, QStringLiteral("beta"));
    const Agent remote = agent("remote", AgentScope::Cloud);
    const Agent nameless = agent("nameless", AgentScope::Project);
    const QList<Agent> agents {lead, helper, other, remote, nameless};
    const QList<AgentRelation> relations {relation(lead, helper), relation(helper, other), relation(helper, nameless),
                                          relation(lead, remote)};
    struct Case {
        OrgChartFilter filter;
        bool showGlobal;
        QStringList cards;
        // Per edge: parent name > child name, with "x" for cross-project and "s" for cross-scope.
        QStringList edges;
    };
    // With the Project filter, user agents appear only when global ones are shown, and cloud
    // agents not even then. With All, the flag hides nothing: "lead" is there although it is
    // false. An edge needs both its cards, so "lead>helper" goes when "lead" does. Crossing
    // projects takes two known, different names, which is why "helper>nameless" has no mark; user
    // to project crosses scope, user to cloud does not.
    const Case cases[] = {
        {OrgChartFilter::Project, false, {"helper", "other", "nameless"}, {"helper>other x", "helper>nameless"}},
        {OrgChartFilter::Project, true, {"lead", "helper", "other", "nameless"},
         {"lead>helper s", "helper>other x", "helper>nameless"}},
        {OrgChartFilter::All, false, {"lead", "helper", "other", "remote", "nameless"},
         {"lead>helper s", "helper>other x", "helper>nameless", "lead>remote"}},
    };
    auto positions = loadedPositions();
    for (const Case& c : cases) {
        OrgChartModel model(*positions);
        model.update(agents, relations, c.filter, c.showGlobal);
        EXPECT_EQ(namesOf(model), c.cards);
        QStringList edges;
        for (const OrgChartEdge& edge : model.edges()) {
            QString text = model.node(edge.sourceAgentId)->agent.name + ">" + edge.childAgentName;
            if (edge.isCrossProject)
                text += " x";
            if (edge.isCrossScope)
                text += " s";
            edges.append(text);
        }
        EXPECT_EQ(edges, c.edges);
    }
    OrgChartModel model(*positions);
    model.update(agents, relations, OrgChartFilter::All, false);
    const OrgChartEdge& first = model.edges().first();
    EXPECT_EQ(first.id(), lead.id.toString(QUuid::WithoutBraces).toUpper() + "-"
                              + helper.id.toString(QUuid::WithoutBraces).toUpper());
    // Two ids of 36 characters each and the dash between them make 73.
    EXPECT_EQ(first.id().size(), 73);
    EXPECT_EQ(first.parentStableId, lead.filePath);
}

TEST_F(OrgChartModelTest, LayoutPutsCardsInRowsByDepthAndEndsOnCycles)
{
    const Agent a = agent("a");
    const Agent b = agent("b");
    const Agent c = agent("c");
    struct Case {
        const char* name;
        QList<AgentRelation> relations;
        QList<QPointF> expected;
        QList<int> levels;
    };
    // Columns are 180 apart and rows 160, starting at (130, 90), and a narrower row is centred
    // over the widest. With two children at x 130 and 310, the root sits at 220. Under "longest
    // path wins", c is a child of a and of b and takes the deeper level 2, so its y is 90 + 2 *
    // 160 = 410. Cards in a cycle that no root reaches stay at level 0, and a relation from an
    // agent to itself does not change its level.
    const Case cases[] = {
        {"root and two children", {relation(a, b), relation(a, c)}, {{220, 90}, {130, 250}, {310, 250}}, {0, 1, 1}},
        {"longest path wins", {relation(a, b), relation(b, c), relation(a, c)}, {{130, 90}, {130, 250}, {130, 410}},
         {0, 1, 2}},
        {"no relations", {}, {{130, 90}, {310, 90}, {490, 90}}, {0, 0, 0}},
        {"a cycle no root reaches", {relation(a, b), relation(b, a)}, {{130, 90}, {310, 90}, {490, 90}}, {0, 0, 0}},
        {"a cycle below a root", {relation(c, a), relation(a, b), relation(b, a)}, {{130, 250}, {130, 410}, {130, 90}},
         {1, 2, 0}},
        {"an agent naming itself", {relation(c, a), relation(a, a)}, {{220, 250}, {130, 90}, {310, 90}}, {1, 0, 0}},
    };
    for (const Case& test : cases) {
        // A cache of its own: remembered places would stop the layout.
        auto positions = loadedPositions();
        OrgChartModel model(*positions);
        model.update({a, b, c}, test.relations, OrgChartFilter::All, true);
        EXPECT_EQ(positionsOf(model), test.expected) << test.name;
        QList<int> levels;
        for (const OrgChartNode& node : model.nodes())
            levels.append(node.level);
        EXPECT_EQ(levels, test.levels) << test.name;
    }
}

TEST_F(OrgChartModelTest, NewCardsGoInARowBelowThePlacedOnes)
{
    QList<OrgChartNode> nodes;
    for (int index = 0; index < 5; ++index)
        nodes.append(OrgChartNode {});
    // The lowest placed card is at y 250, and the new row goes 130 below it, at 380. The placed
    // cards span x 130 to 490 with their middle at 310, so two new cards 180 apart land at 220 and
    // 400. The keys of the result are indexes into the node list.
    const QPointF placed[] = {{130, 90}, {310, 250}, {490, 90}};
    for (int index = 0; index < 3; ++index)
        nodes[index].position = placed[index];
    const QMap<int, QPointF> added = OrgChartLayout::placeNew(nodes);
    EXPECT_EQ(added, (QMap<int, QPointF> {{3, {220, 380}}, {4, {400, 380}}}));

    const Agent root = agent("root");
    const Agent left = agent("left");
    const Agent right = agent("right");
    const Agent late = agent("late");
    auto positions = loadedPositions();
    OrgChartModel model(*positions);
    model.update({root, left, right}, {relation(root, left), relation(root, right)}, OrgChartFilter::All, true);
    // The second update finds three remembered places and must not lay them out again. Only "late"
    // is new, and it goes under the middle of the others: x 220, y 250 + 130 = 380.
    model.update({root, left, right, late}, {relation(root, left), relation(root, right)}, OrgChartFilter::All, true);
    EXPECT_EQ(positionsOf(model), (QList<QPointF> {{220, 90}, {130, 250}, {310, 250}, {220, 380}}));
}

TEST_F(OrgChartModelTest, AReloadKeepsCardsAndPlacesWhileAChangeRebuildsThem)
{
    Agent a = agent("a");
    Agent b = agent("b");
    auto positions = loadedPositions();
    OrgChartModel model(*positions);
    model.update({a, b}, {relation(a, b)}, OrgChartFilter::All, true);
    const QUuid firstCard = model.nodes().first().id;
    // A place the layout would never choose, so finding it later proves that it was remembered and
    // not worked out again.
    model.moveNode(firstCard, {500, 500});

    // Reloaded: new agent ids, the same files.
    Agent reloadedA = a;
    reloadedA.id = QUuid::createUuid();
    Agent reloadedB = b;
    reloadedB.id = QUuid::createUuid();
    model.update({reloadedA, reloadedB}, {relation(reloadedA, reloadedB)}, OrgChartFilter::All, true);
    // The card keeps its own id across the reload while the agent id inside it moves on to the new
    // one. Code that holds a card id stays valid, and edges have to be looked up by the new agent
    // id.
    EXPECT_EQ(model.nodes().first().id, firstCard);
    EXPECT_EQ(model.nodes().first().agentId, reloadedA.id);
    EXPECT_EQ(model.nodes().first().position, QPointF(500, 500));
    EXPECT_EQ(model.edges().first().sourceAgentId, reloadedA.id);
    // An edge starts at the middle of the card's bottom edge, 30 below its centre.
    EXPECT_EQ(model.sourcePoint(model.edges().first()), QPointF(500, 530));

    // One agent more: every card rebuilt with its agent's id, the placed ones where they were.
    const Agent c = agent("c");
    model.update({reloadedA, reloadedB, c}, {}, OrgChartFilter::All, true);
    EXPECT_EQ(model.nodes().first().id, reloadedA.id);
    EXPECT_EQ(model.nodes().first().position, QPointF(500, 500));
    EXPECT_TRUE(model.nodes().last().isPlaced());

    // Nothing visible: no cards, and the remembered places stay.
    model.update({agent("u", AgentScope::User)}, {}, OrgChartFilter::Project, false);
    EXPECT_TRUE(model.nodes().isEmpty());
    // The cache is keyed by agent name here, and an update that shows no cards must not clear it.
    EXPECT_EQ(positions->position("a"), QPointF(500, 500));
}

TEST_F(OrgChartModelTest, HitsAndConnections)
{
    const Agent a = agent("a");
    const Agent b = agent("b");
    auto positions = loadedPositions();
    OrgChartModel model(*positions);
    model.update({a, b}, {}, OrgChartFilter::All, true);
    // Cards are 140 wide and 60 high around their centre. The first covers x 130 to 270 and y 70
    // to 130, the second x 140 to 280, so they overlap almost entirely. Right and bottom edges are
    // outside, which is why (270, 100) belongs to the second card alone.
    model.moveNode(model.nodes().at(0).id, {200, 100});
    model.moveNode(model.nodes().at(1).id, {210, 100});
    EXPECT_EQ(model.nodeAt({130, 70})->agent.name, "a") << "left and top edges are inside; overlaps give the first";
    EXPECT_EQ(model.nodeAt({270, 100})->agent.name, "b");
    EXPECT_EQ(model.nodeAt({200, 130}), nullptr) << "the bottom edge is outside";

    EXPECT_FALSE(model.endConnection()) << "nothing being drawn";
    // An id that belongs to no card starts nothing.
    model.beginConnection(QUuid::createUuid());
    EXPECT_FALSE(model.dragConnection());

    const QUuid source = model.nodes().at(0).id;
    model.moveNode(model.nodes().at(1).id, {600, 100});
    model.beginConnection(source);
    // Until the pointer moves, the line being drawn ends where it starts, at the middle of the
    // card's bottom edge.
    EXPECT_EQ(model.dragConnection()->currentPoint, QPointF(200, 130));
    model.setDragPoint({1000, 1000});
    // Ending gives no pair here and still clears the drag, so each further attempt has to begin
    // again.
    EXPECT_FALSE(model.endConnection()) << "over empty canvas";
    EXPECT_FALSE(model.dragConnection());
    model.beginConnection(source);
    model.setDragPoint({200, 100});
    EXPECT_FALSE(model.endConnection()) << "over the card it started on";
    model.beginConnection(source);
    model.setDragPoint({600, 100});
    // A drag begins with a card id but ends in a pair of agent ids, source first and the agent
    // under the drag point second.
    EXPECT_EQ(model.endConnection(), std::make_pair(a.id, b.id));

    OrgChartEdge missing;
    missing.sourceAgentId = QUuid::createUuid();
    EXPECT_EQ(model.sourcePoint(missing), QPointF());
}

TEST_F(OrgChartModelTest, PositionsFileIsReadStrictlyAndKeptAsideWhenItDoesNotDecode)
{
    struct Case {
        QByteArray content;
        OrgChartPositionsFile::Positions expected;
    };
    // A list of the wrong length costs just its own entry: "b" with three numbers is dropped while
    // "a" and "c" stay. A value that is not a number makes the whole file count as undecodable, so
    // the good "a" beside it is lost as well.
    const Case cases[] = {
        {R"({"a":[1,2],"b":[1,2,3],"c":[4.5,-6]})", {{"a", {1, 2}}, {"c", {4.5, -6}}}},
        {R"({"a":[1,2],"b":[1,"x"]})", {}},
        {R"([[1,2]])", {}},
        {"not json", {}},
    };
    for (const Case& c : cases) {
        QFile file(m_path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(c.content);
        file.close();
        EXPECT_EQ(OrgChartPositionsFile(m_path).read(), c.expected) << c.content.toStdString();
    }
    EXPECT_TRUE(OrgChartPositionsFile(home() + "/missing.json").read().isEmpty());

    // The last case does not decode: a save keeps it aside before writing.
    auto positions = loadedPositions();
    positions->setPosition("a", {1, 2});
    positions->scheduleSave();
    // The save starts only when the clock reaches the delay, and the file is complete only after
    // waitForWrites(). Both steps are needed before the file is read.
    m_clock.advance(OrgChartPositions::kSaveDelay);
    positions->waitForWrites();
    QFile kept(m_path + ".bad");
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("not json"));
    EXPECT_EQ(OrgChartPositionsFile(m_path).read(), (OrgChartPositionsFile::Positions {{"a", {1, 2}}}));
}

TEST_F(OrgChartModelTest, MovesAreSavedOnceAfterTheyStopAndBothPanesShareTheCache)
{
    const Agent a = agent("a");
    const Agent b = agent("b");
    auto positions = loadedPositions();
    OrgChartModel primary(*positions);
    OrgChartModel secondary(*positions);
    primary.update({a}, {}, OrgChartFilter::All, true);
    secondary.update({b}, {}, OrgChartFilter::All, true);
    // Lets out any save that the two updates asked for, so that the count taken next is a clean
    // baseline for the moves.
    m_clock.advance(OrgChartPositions::kSaveDelay);
    positions->waitForWrites();
    const int before = positions->savesStarted();

    // Five moves, each followed by a short step of the clock, must not start a save between them.
    // The last one leaves the card at (500, 50), and that is the place the single save has to
    // contain.
    for (int step = 1; step <= 5; ++step) {
        primary.moveNode(primary.nodes().first().id, {100.0 * step, 50});
        m_clock.advance(100);
    }
    EXPECT_EQ(positions->savesStarted(), before);
    m_clock.advance(OrgChartPositions::kSaveDelay);
    positions->waitForWrites();
    EXPECT_EQ(positions->savesStarted(), before + 1);
    const OrgChartPositionsFile::Positions saved = OrgChartPositionsFile(m_path).read();
    EXPECT_EQ(saved.value("a"), QPointF(500, 50));
    EXPECT_TRUE(saved.contains("b")) << "the other pane's card is still in the file";

    // A new cache reads the places back.
    auto reread = loadedPositions();
    EXPECT_EQ(reread->position("a"), QPointF(500, 50));
}
