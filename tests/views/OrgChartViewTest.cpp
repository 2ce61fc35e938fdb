/*
 * Checks the chart from agent files through to pixels and back. A view test writes agent or
 * project files under the fixture's home, builds an AppState over them, waits for the saved card
 * places, picks a scope and then opens a view on one pane. Mouse events go to the canvas at points
 * worked out from the model's card positions, and the outcome is read from the model, from the
 * agent files or from the saved positions. The last test needs no state: it checks edge paths,
 * viewport sums and card texts on plain values.
 */
#include "AppStateFixture.h"
#include "OrgChartModel.h"
#include "OrgChartPositions.h"
#include "OrgChartPositionsFile.h"
#include "OrgChartState.h"
#include "orgchart/OrgChartAlerts.h"
#include "orgchart/OrgChartCanvas.h"
#include "orgchart/OrgChartCapsuleButton.h"
#include "orgchart/OrgChartCardGeometry.h"
#include "orgchart/OrgChartCardPainter.h"
#include "orgchart/OrgChartEdgePaths.h"
#include "orgchart/OrgChartView.h"
#include "Catalogues.h"
#include "WorkspaceScope.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>

class OrgChartViewTest : public AppStateFixture {
protected:
    // User agents "lead" and "helper", and "local" of the project "proj".
    Project writeTeam()
    {
        // The paths are kept because the drag test reads both files back to see whether a child
        // was written. This agent starts with a list of tools and the next one has none, so adding
        // a child is tried on both forms.
        leadFile = writeHomeFile(QStringLiteral(".claude/agents/lead.md"),
                                 "---\nname: lead\ndescription: Leads\ntools: Read\n---\nLead.\n");
        helperFile = writeHomeFile(QStringLiteral(".claude/agents/helper.md"),
                                   "---\nname: helper\ndescription: Helps\n---\nHelp.\n");
        const Project project = registerProject(QStringLiteral("proj"));
        writeHomeFile(QStringLiteral("proj/.claude/agents/local.md"), "---\nname: local\ndescription: Here\n---\nHere.\n");
        return project;
    }

    static OrgChartView::Store chartStore(AppState& state)
    {
        // The braces fill the struct by position, so this order has to follow the order of its
        // members.
        return {state.orgChart(), state.catalogues(), state.scope(), state.sessionProcesses(),
                state.navigation(), state.sessionActions(), state.launcher()};
    }

    // Call it right after building the state. A failed assertion here leaves only this helper, so
    // the test itself would carry on.
    static void waitForPlaces(AppState& state)
    {
        OrgChartPositions& positions = state.orgChart().positions();
        // Once the places are loaded the signal has already gone out, and waiting for it would run
        // into the five seconds.
        if (positions.isLoaded())
            return;
        QSignalSpy loaded(&positions, &OrgChartPositions::loaded);
        ASSERT_TRUE(loaded.wait(5000));
    }

    // The result refers to a node of the model, so callers take the position or id out at once and
    // look the card up again after a change to the chart.
    static const OrgChartNode& card(const OrgChartView& view, const QString& name)
    {
        for (const OrgChartNode& node : view.model().nodes()) {
            if (node.agent.name == name)
                return node;
        }
        ADD_FAILURE() << "no card " << name.toStdString();
        // A reference must refer to something, so a wrong name falls back to the first card after
        // recording the failure. This needs a chart with at least one card.
        return view.model().nodes().first();
    }

    static QPoint inView(const OrgChartView& view, const QPointF& canvasPoint)
    {
        // Goes through the current scale and offset, so the point holds only until the canvas is
        // zoomed or panned. Rounding to whole pixels can shift it by up to half a pixel.
        return view.canvas()->viewport().toView(canvasPoint).toPoint();
    }

    // Presses at `from`, moves in steps past the drag distance and releases at `to`.
    static void drag(QWidget* widget, const QPoint& from, const QPoint& to)
    {
        QTest::mousePress(widget, Qt::LeftButton, Qt::NoModifier, from);
        for (int step = 1; step <= 4; ++step) {
            // Multiplying before dividing makes the fourth step land exactly on `to`: for a drag
            // of (100, 40) the offsets are (25, 10), (50, 20), (75, 30) and (100, 40).
            const QPoint at = from + (to - from) * step / 4;
            // In a move no button changes, hence NoButton, but the left one must be reported as
            // held or the move would look like a hover.
            QMouseEvent move(QEvent::MouseMove, at, widget->mapToGlobal(at), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(widget, &move);
        }
        QTest::mouseRelease(widget, Qt::LeftButton, Qt::NoModifier, to);
    }

    // Filled by writeTeam(); both stay empty in a test that does not call it.
    QString leadFile;
    QString helperFile;
};

TEST_F(OrgChartViewTest, WithoutAgentsTheEmptyStateFollowsTheScope)
{
    const Project project = registerProject(QStringLiteral("empty"));
    AppState state(m_clock);
    waitForPlaces(state);
    state.scope().selectAll();
    OrgChartView view(chartStore(state), PaneID::Primary);
    view.resize(800, 600);
    view.show();
    EXPECT_TRUE(view.isShowingEmptyState());
    EXPECT_FALSE(view.globalToggle()->isVisibleTo(&view));
    EXPECT_TRUE(view.newAgentButton()->isVisibleTo(&view));
    // Reads the labels anew at each call, so the same lambda serves before and after the scope
    // changes. Labels hidden or without text are left out.
    const auto labelTexts = [&view] {
        QStringList texts;
        for (const QLabel* label : view.findChildren<QLabel*>()) {
            if (label->isVisibleTo(&view) && !label->text().isEmpty())
                texts.append(label->text());
        }
        return texts;
    };
    EXPECT_EQ(labelTexts(), (QStringList {"No Agents", "Create agents to see the organization chart."}));

    state.scope().loadProject(project);
    EXPECT_TRUE(view.globalToggle()->isVisibleTo(&view)) << "the user agents can be switched on from here";
    EXPECT_EQ(labelTexts(), (QStringList {"No Agents", "No agents in this project. Switch to \"All\" to see all agents."}));

    QStringList menu;
    for (const QAction* action : view.newAgentMenu()->actions())
        menu.append(action->text());
    EXPECT_EQ(menu, (QStringList {"Create with AI", "Create Manually"}));
}

TEST_F(OrgChartViewTest, TheGlobalSwitchAddsTheUserAgentsToAProjectChart)
{
    const Project project = writeTeam();
    AppState state(m_clock);
    waitForPlaces(state);
    state.scope().loadProject(project);
    OrgChartView view(chartStore(state), PaneID::Primary);
    const auto names = [&view] {
        QStringList shown;
        for (const OrgChartNode& node : view.model().nodes())
            shown.append(node.agent.name);
        // Sorted so that the comparison does not depend on the order of the model's nodes.
        shown.sort();
        return shown;
    };
    EXPECT_EQ(names(), (QStringList {"helper", "lead", "local"}));
    EXPECT_TRUE(view.globalToggle()->isFilled());
    EXPECT_EQ(view.globalToggle()->symbol(), "person.fill");
    view.globalToggle()->click();
    EXPECT_EQ(names(), QStringList {"local"});
    EXPECT_FALSE(view.globalToggle()->isFilled());
    EXPECT_EQ(view.globalToggle()->symbol(), "person");
    EXPECT_TRUE(state.orgChart().showGlobalAgents(PaneID::Secondary)) << "each pane has its own switch";
}

TEST_F(OrgChartViewTest, DraggingFromAPortOntoACardAsksThenWritesTheChild)
{
    writeTeam();
    AppState state(m_clock);
    waitForPlaces(state);
    state.scope().selectAll();
    OrgChartView view(chartStore(state), PaneID::Primary);
    view.resize(1000, 700);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    ASSERT_FALSE(view.isShowingEmptyState());

    // Where the press lands decides what the drag does: on the port it draws a relationship, on
    // the card's own position it moves the card.
    const QPoint port = inView(view, OrgChartCardGeometry::portRect(card(view, "lead").position).center());
    const QPoint target = inView(view, card(view, "local").position);
    drag(view.canvas(), port, target);
    // The question is already open when drag() returns and does not block, so the file can be
    // checked before an answer is given.
    QMessageBox* box = view.canvas()->alerts().box();
    ASSERT_NE(box, nullptr) << "a user agent over a project agent asks first";
    EXPECT_EQ(box->windowTitle(), "Cross-Scope Relationship");
    EXPECT_EQ(OrgChartAlerts::crossScopeMessage(listedAgent(state, "lead"), listedAgent(state, "local")),
              "\"lead\" (user) \u2192 \"local\" (project)\n\nThis relationship only works in the current project. "
              "The user agent won't find this child in other projects.");
    EXPECT_FALSE(readBytes(leadFile).contains("local"));
    // Enter pressed without reading must not create the relationship.
    EXPECT_EQ(box->defaultButton()->text(), "Cancel");
    for (QAbstractButton* button : box->buttons()) {
        if (button->text() == "Create")
            button->click();
    }
    EXPECT_TRUE(readBytes(leadFile).contains("Agent(local)"));
    // Asserted rather than expected, since first() on the next line needs an edge to be there.
    ASSERT_EQ(view.model().edges().size(), 1) << "the chart is rebuilt from the reloaded agents";
    EXPECT_TRUE(view.model().edges().first().isCrossScope);

    // Two user agents are joined at once, without a question.
    drag(view.canvas(), inView(view, OrgChartCardGeometry::portRect(card(view, "helper").position).center()),
         inView(view, card(view, "lead").position));
    EXPECT_TRUE(readBytes(helperFile).contains("Agent(lead)"));
    // The edges are now lead to local and helper to lead.
    EXPECT_EQ(view.model().edges().size(), 2);
}

TEST_F(OrgChartViewTest, ACardDraggedKeepsItsPlaceAndAClickSelectsItsAgent)
{
    writeTeam();
    AppState state(m_clock);
    waitForPlaces(state);
    state.scope().selectAll();
    {
        OrgChartView view(chartStore(state), PaneID::Primary);
        view.resize(1000, 700);
        view.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
        const QPointF start = card(view, "helper").position;
        // The mouse moves in view pixels while positions are in canvas units, so distances are
        // divided by the scale. At a scale of 0.5, 100 pixels would be 200 units, with one pixel
        // of tolerance being 2.
        const double scale = view.canvas()->viewport().scale;
        drag(view.canvas(), inView(view, start), inView(view, start) + QPoint(100, 40));
        const QPointF moved = card(view, "helper").position;
        EXPECT_NEAR(moved.x() - start.x(), 100 / scale, 1.0 / scale);
        EXPECT_NEAR(moved.y() - start.y(), 40 / scale, 1.0 / scale);

        QTest::mouseClick(view.canvas(), Qt::LeftButton, Qt::NoModifier, inView(view, card(view, "lead").position));
        ASSERT_TRUE(state.catalogues().selectedAgent());
        EXPECT_EQ(state.catalogues().selectedAgent()->name, "lead");
        EXPECT_EQ(view.model().selectedNodeId(), card(view, "lead").id);

        // A move is saved only after a delay on the test's clock. Advancing it starts the write,
        // and waiting for the write keeps the reader below from finding an older file.
        m_clock.advance(OrgChartPositions::kSaveDelay);
        state.orgChart().positions().waitForWrites();
    }
    // The other pane, and a later start, find the card where it was left.
    OrgChartView other(chartStore(state), PaneID::Secondary);
    // A second object on the same file stands for the next start of the application; it shares
    // nothing in memory with the first.
    OrgChartPositions reread(m_clock, OrgChartPositionsFile::defaultPath());
    QSignalSpy loaded(&reread, &OrgChartPositions::loaded);
    reread.load();
    ASSERT_TRUE(loaded.wait(5000));
    EXPECT_EQ(reread.position("helper"), card(other, "helper").position);
}

TEST(OrgChartPieces, EdgesArrowsAndViewportMaths)
{
    // A child straight below: the arrow's arms end 4 to each side, 6.93 above the tip.
    const QPainterPath below = OrgChartEdgePaths::edge({100, 0}, {100, 200});
    // The last element of the path is the end of an arm. An arm is 8 long at 30 degrees to the
    // line: 8 * sin 30 = 4 sideways and 8 * cos 30 = 6.93 back from the tip.
    EXPECT_NEAR(below.elementAt(below.elementCount() - 1).x, 104, 0.01);
    EXPECT_NEAR(below.elementAt(below.elementCount() - 1).y, 200 - 6.93, 0.01);
    // Level ends: the head points to increasing x whichever side the child is on.
    const QPainterPath level = OrgChartEdgePaths::edge({300, 50}, {100, 50});
    EXPECT_NEAR(level.elementAt(level.elementCount() - 1).x, 100 - 8 * std::cos(M_PI / 6), 0.01);
    // A width of 20 reaches 10 to each side of the line at x = 100, so 109 is inside and 111
    // outside.
    const QPainterPath hit = OrgChartEdgePaths::hitArea({100, 0}, {100, 200}, 20);
    EXPECT_TRUE(hit.contains(QPointF(109, 100)));
    EXPECT_FALSE(hit.contains(QPointF(111, 100)));

    OrgChartViewport viewport;
    viewport.scale = 3.0;
    viewport.offset = {40, -30};
    // Doubling 3.0 would give 6.0, but 3.0 is the upper limit. The offset must then stay too, or
    // the chart would slide at each further zoom step.
    const OrgChartViewport limited = viewport.zoomed(2, {500, 400});
    EXPECT_EQ(limited.scale, 3.0);
    EXPECT_EQ(limited.offset, QPointF(40, -30)) << "no further zoom, no shift";
    OrgChartViewport small;
    small.scale = 0.2;
    EXPECT_FALSE(small.showsGrid());
    small.scale = 0.3;
    EXPECT_TRUE(small.showsGrid());

    // A single card is not enlarged to fill the view; it keeps scale 1 and lands in the middle of
    // 1000 by 800.
    const OrgChartViewport one = OrgChartViewport().fitted({{200, 100}}, {1000, 800});
    EXPECT_EQ(one.scale, 1.0);
    EXPECT_EQ(one.toView({200, 100}), QPointF(500, 400));
    // Fitting 10000 units into a height of 800 would need 0.08 or less, so the result stops at the
    // lower limit of 0.3 and the cards do not all fit.
    const OrgChartViewport spread = OrgChartViewport().fitted({{0, 0}, {10000, 10000}}, {1000, 800});
    EXPECT_EQ(spread.scale, 0.3);

    // A project agent shows its project's name, or nothing while that name is unset; a user agent
    // has a fixed text.
    Agent project;
    project.scope = AgentScope::Project;
    EXPECT_EQ(OrgChartCardPainter::originText(project), "");
    project.sourceProjectName = QStringLiteral("alpha");
    EXPECT_EQ(OrgChartCardPainter::originText(project), "alpha");
    Agent user;
    user.scope = AgentScope::User;
    EXPECT_EQ(OrgChartCardPainter::originText(user), "Global");
}
