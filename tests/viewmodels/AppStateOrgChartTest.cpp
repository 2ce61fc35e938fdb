/*
 * Checks the relations drawn between agents in the org chart, and the switches that show or hide
 * the chart and its global agents. A relation is kept in the parent's own file, as a name inside
 * Agent(...) on its tools line, so the tests compare the file on disk with what the store lists.
 * Proposing a relation refuses it, ignores it, asks first or stores it; adding one after the
 * question writes it straight away. The agent files are written in SetUp(), before each test
 * builds its store.
 */
#include "AgentRelationProposal.h"
#include "AppStateFixture.h"
#include "PanesState.h"
#include "OrgChartNode.h"
#include "OrgChartState.h"
#include "QtPrinters.h"
#include "Catalogues.h"
#include "Navigation.h"
#include "WindowState.h"
#include "WorkspaceScope.h"

#include <QFile>

#include <gtest/gtest.h>

// User agents "lead" (whose sub-agent is "helper"), "helper" and "solo"; a project "proj" with its
// agent "local".
class AppStateOrgChartTest : public AppStateFixture {
protected:
    // "lead" alone starts with a sub-agent. "solo" has no tools line at all, so storing a relation
    // there has to add one.
    void SetUp() override
    {
        AppStateFixture::SetUp();
        leadFile = writeHomeFile(QStringLiteral(".claude/agents/lead.md"),
                                 "---\nname: lead\ndescription: Leads\ntools: Read, Agent(helper)\n---\nLead.\n");
        writeHomeFile(QStringLiteral(".claude/agents/helper.md"), "---\nname: helper\ndescription: Helps\n---\nHelp.\n");
        soloFile = writeHomeFile(QStringLiteral(".claude/agents/solo.md"), "---\nname: solo\ndescription: Alone\n---\nAlone.\n");
        registerProject(QStringLiteral("proj"));
        writeHomeFile(QStringLiteral("proj/.claude/agents/local.md"), "---\nname: local\ndescription: Here\n---\nHere.\n");
    }

    // Reads the disk on each call, so it shows what was really written and not what the store
    // holds.
    static QString text(const QString& path) { return QString::fromUtf8(readBytes(path)); }

    QString leadFile;
    QString soloFile;
};

TEST_F(AppStateOrgChartTest, ADrawnRelationIsRefusedConfirmedFirstOrStored)
{
    AppState state(m_clock);
    state.scope().selectAll();
    // Looks the agent up by name each time instead of keeping its id, because storing a relation
    // reloads the agents and a reload gives them new ids.
    const auto id = [&state](const char* name) { return listedAgent(state, QString::fromLatin1(name)).id; };
    using Outcome = AgentRelationProposal::Outcome;

    // helper → lead would close the loop lead → helper.
    EXPECT_EQ(state.catalogues().proposeAgentRelation(id("helper"), id("lead")).outcome, Outcome::Refused);
    // The reason goes to the window's error message; the proposal itself tells the outcome.
    EXPECT_EQ(state.window().errorMessage(), "Cannot create relationship: would create a cycle.");
    // An agent under itself is the shortest possible loop.
    EXPECT_EQ(state.catalogues().proposeAgentRelation(id("solo"), id("solo")).outcome, Outcome::Refused);

    // A user agent over a project agent asks first and writes nothing yet.
    const QByteArray leadBefore = readBytes(leadFile);
    const AgentRelationProposal crossing = state.catalogues().proposeAgentRelation(id("lead"), id("local"));
    EXPECT_EQ(crossing.outcome, Outcome::NeedsCrossScopeConfirmation);
    // The proposal carries the child, so the caller can name it in the question and add the
    // relation later.
    EXPECT_EQ(crossing.child.name, "local");
    EXPECT_EQ(readBytes(leadFile), leadBefore);

    // Two user agents: stored at once and reloaded.
    EXPECT_EQ(state.catalogues().proposeAgentRelation(id("solo"), id("helper")).outcome, Outcome::Stored);
    EXPECT_TRUE(text(soloFile).contains("Agent(helper)"));
    EXPECT_TRUE(listedAgent(state, "solo").subAgentNames().contains("helper"));

    // An id that is not listed is ignored, which is different from being refused.
    EXPECT_EQ(state.catalogues().proposeAgentRelation(QUuid::createUuid(), id("helper")).outcome, Outcome::Ignored);
}

TEST_F(AppStateOrgChartTest, AConfirmedRelationIsWrittenOnWhatTheFileHoldsNow)
{
    AppState state(m_clock);
    state.scope().selectAll();
    // A copy from before the file changes. Writing it back whole would undo the other editor's
    // work.
    const Agent heldWhileAsking = listedAgent(state, "lead");
    // Changed on disk while the confirmation was up (a pull, another editor).
    QFile file(leadFile);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write("---\nname: lead\ndescription: Leads the new team\ntools: Read, Grep, Agent(helper)\n---\nNew body.\n");
    // Closed before the store reads the file, since the new text may sit in the buffer until then.
    file.close();

    state.catalogues().addAgentRelation(heldWhileAsking, QStringLiteral("local"));
    const QString written = text(leadFile);
    EXPECT_TRUE(written.contains("Leads the new team")) << written.toStdString();
    EXPECT_TRUE(written.contains("Grep")) << written.toStdString();
    EXPECT_TRUE(written.contains("New body.")) << written.toStdString();
    // The new name joins the existing parentheses: Agent(helper) becomes Agent(helper, local),
    // with Read and Grep kept beside it.
    EXPECT_TRUE(written.contains("Agent(helper, local)")) << written.toStdString();

    // The parent is named by its stable key, taken from the agent as listed now and not from the
    // old copy.
    state.catalogues().removeAgentRelation(OrgChartNode::stableKey(listedAgent(state, "lead")), QStringLiteral("helper"));
    EXPECT_FALSE(text(leadFile).contains("helper")) << text(leadFile).toStdString();
    EXPECT_EQ(listedAgent(state, "lead").subAgentNames(), QStringList {"local"});
    // A parent that is not listed: nothing happens.
    state.catalogues().removeAgentRelation(QStringLiteral("/nowhere.md"), QStringLiteral("local"));
    EXPECT_TRUE(text(leadFile).contains("Agent(local)"));
}

TEST_F(AppStateOrgChartTest, TheTeamButtonOpensAndClosesTheChartInTheActivePane)
{
    AppState state(m_clock);
    state.navigation().toggleOrgChart();
    EXPECT_TRUE(state.panes().orgChartTabOpen());
    EXPECT_EQ(state.panes().centerPane(), CenterPane::OrgChart);
    // The second press closes the tab itself, unlike the settings button, which leaves its tab
    // open behind the terminal.
    state.navigation().toggleOrgChart();
    EXPECT_FALSE(state.panes().orgChartTabOpen());
    EXPECT_EQ(state.panes().centerPane(), CenterPane::Terminal);
}

TEST_F(AppStateOrgChartTest, EachPanesGlobalSwitchTurnsOnlyThatPanesAgentsOffAndOn)
{
    AppState state(m_clock);
    OrgChartState& chart = state.orgChart();
    // Collects the pane named by each signal, to show that a switch reports its own pane and
    // reports it once per press.
    QList<PaneID> changed;
    QObject::connect(&chart, &OrgChartState::showGlobalAgentsChanged, [&changed](PaneID pane) { changed.append(pane); });

    chart.toggleShowGlobalAgents(PaneID::Secondary);
    EXPECT_FALSE(chart.showGlobalAgents(PaneID::Secondary));
    EXPECT_TRUE(chart.showGlobalAgents(PaneID::Primary)) << "the other pane keeps its switch";
    chart.toggleShowGlobalAgents(PaneID::Secondary);
    EXPECT_TRUE(chart.showGlobalAgents(PaneID::Secondary));
    EXPECT_EQ(changed, QList<PaneID>({PaneID::Secondary, PaneID::Secondary}));
}
