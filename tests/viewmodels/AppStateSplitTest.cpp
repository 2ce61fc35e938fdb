#include "AgentProcessManager.h"
#include "AppStateFixture.h"
#include "QtPrinters.h"
#include "StoreServices.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

OpenFile fileTab(PaneID pane)
{
    OpenFile file;
    file.url = QUrl::fromLocalFile(QStringLiteral("/w/app/") + file.id.toString(QUuid::WithoutBraces));
    file.paneId = pane;
    return file;
}

QList<PaneID> panesOf(const QList<AgentSession>& sessions)
{
    QList<PaneID> panes;
    for (const AgentSession& session : sessions)
        panes.append(session.paneId);
    return panes;
}

}  // namespace

class AppStateSplitTest : public AppStateFixture {
protected:
    static AgentSession tab(PaneID pane) { return makeSessionTab(pane); }
};

TEST_F(AppStateSplitTest, TheNewPaneIsEmptyShowsThePrimaryCentreAndTakesTheFocus)
{
    AppState state(m_clock);
    const AgentSession left = tab(PaneID::Primary);
    state.setActiveSessions({left});
    state.setSelectedSessionId(left.id);
    state.setCenterPane(CenterPane::FileEditor);

    state.openSecondaryPane();
    ASSERT_TRUE(state.secondaryPane().has_value());
    const PaneState& secondary = *state.secondaryPane();
    EXPECT_EQ(secondary.id, PaneID::Secondary);
    EXPECT_EQ(secondary.centerPane, CenterPane::FileEditor);
    EXPECT_FALSE(secondary.selectedSessionId || secondary.selectedFileId || secondary.selectedAgentId);
    EXPECT_FALSE(secondary.agentEditorTabOpen || secondary.skillEditorTabOpen || secondary.scheduleEditorTabOpen);
    EXPECT_EQ(state.activePaneId(), PaneID::Secondary);
    EXPECT_EQ(state.activeSessions().first().paneId, PaneID::Primary);

    // The active pane's properties now change the new pane only.
    const QUuid other = QUuid::createUuid();
    state.setSelectedSessionId(other);
    EXPECT_EQ(state.primaryPane().selectedSessionId, left.id);
    EXPECT_EQ(state.secondaryPane()->selectedSessionId, other);
}

TEST_F(AppStateSplitTest, ClosingTheSplitHandsEveryTabToThePrimaryPaneInPlace)
{
    AppState state(m_clock);
    state.openSecondaryPane();
    const AgentSession a = tab(PaneID::Primary);
    const AgentSession b = tab(PaneID::Secondary);
    const AgentSession c = tab(PaneID::Primary);
    const AgentSession d = tab(PaneID::Secondary);
    state.setActiveSessions({a, b, c, d});
    state.setOpenFiles({fileTab(PaneID::Secondary), fileTab(PaneID::Primary)});
    updatePane(state, PaneID::Primary, [&](PaneState& pane) { pane.selectedSessionId = c.id; });
    state.setSelectedSessionId(d.id);
    runPostedCalls();
    ASSERT_EQ(state.services().processManager().viewingSessionIds(), (QSet<QUuid> {c.id, d.id}));

    state.closeSecondaryPane();
    EXPECT_FALSE(state.secondaryPane().has_value());
    EXPECT_EQ(state.activePaneId(), PaneID::Primary);
    EXPECT_EQ(state.primaryPane().selectedSessionId, c.id);
    EXPECT_EQ(panesOf(state.activeSessions()), (QList<PaneID> {PaneID::Primary, PaneID::Primary, PaneID::Primary, PaneID::Primary}));
    EXPECT_EQ(state.activeSessions().at(1).id, b.id) << "tabs keep their places in the list";
    for (const OpenFile& file : state.openFiles())
        EXPECT_EQ(file.paneId, PaneID::Primary);
    runPostedCalls();
    EXPECT_EQ(state.services().processManager().viewingSessionIds(), QSet<QUuid> {c.id});
}

TEST_F(AppStateSplitTest, MovingASessionSelectsItInTheTargetAndTheLastRemainingTabInTheSource)
{
    AppState state(m_clock);
    state.openSecondaryPane();
    state.setActivePaneId(PaneID::Primary);
    const AgentSession a = tab(PaneID::Primary);
    const AgentSession b = tab(PaneID::Primary);
    const AgentSession c = tab(PaneID::Primary);
    state.setActiveSessions({a, b, c});
    state.setSelectedSessionId(b.id);
    state.setCenterPane(CenterPane::OrgChart);

    state.moveSession(b.id, PaneID::Secondary);
    EXPECT_EQ(state.activeSessions().at(1).paneId, PaneID::Secondary);
    EXPECT_EQ(state.primaryPane().selectedSessionId, c.id) << "the last one left, not a neighbour";
    EXPECT_EQ(state.primaryPane().centerPane, CenterPane::OrgChart);
    EXPECT_EQ(state.secondaryPane()->selectedSessionId, b.id);
    EXPECT_EQ(state.secondaryPane()->centerPane, CenterPane::Terminal);
    EXPECT_EQ(state.activePaneId(), PaneID::Primary);

    // A tab that is not selected leaves its pane's selection alone.
    state.moveSession(a.id, PaneID::Secondary);
    EXPECT_EQ(state.primaryPane().selectedSessionId, c.id);
    EXPECT_EQ(state.secondaryPane()->selectedSessionId, a.id);

    // The only tab of a pane leaves it with nothing selected and its centre as it was.
    state.moveSession(c.id, PaneID::Secondary);
    EXPECT_FALSE(state.primaryPane().selectedSessionId.has_value());
    EXPECT_EQ(state.primaryPane().centerPane, CenterPane::OrgChart);
    EXPECT_EQ(state.activePaneId(), PaneID::Primary);
}

TEST_F(AppStateSplitTest, AMoveThatCannotHappenWritesNothing)
{
    AppState state(m_clock);
    const AgentSession a = tab(PaneID::Primary);
    state.setActiveSessions({a});
    const OpenFile file = fileTab(PaneID::Primary);
    state.setOpenFiles({file});
    state.setSelectedSessionId(a.id);
    QSignalSpy sessions(&state, &AppState::activeSessionsChanged);
    QSignalSpy files(&state, &AppState::openFilesChanged);
    QSignalSpy primary(&state, &AppState::primaryPaneChanged);

    // Unsplit: there is no secondary pane to move to.
    state.moveSession(a.id, PaneID::Secondary);
    state.moveOpenFile(file.id, PaneID::Secondary);
    // Already there, or no such tab.
    state.moveSession(a.id, PaneID::Primary);
    state.moveOpenFile(file.id, PaneID::Primary);
    state.moveSession(QUuid::createUuid(), PaneID::Primary);
    state.moveOpenFile(QUuid::createUuid(), PaneID::Primary);
    EXPECT_EQ(sessions.count(), 0);
    EXPECT_EQ(files.count(), 0);
    EXPECT_EQ(primary.count(), 0);
    EXPECT_EQ(state.selectedSessionId(), a.id);
}

TEST_F(AppStateSplitTest, MovingTheLastFileOutOfAFileEditorFallsBackToTheTerminal)
{
    AppState state(m_clock);
    state.openSecondaryPane();
    const OpenFile first = fileTab(PaneID::Secondary);
    const OpenFile second = fileTab(PaneID::Secondary);
    state.setOpenFiles({first, second});
    state.setSelectedFileId(second.id);
    state.setCenterPane(CenterPane::FileEditor);

    state.moveOpenFile(second.id, PaneID::Primary);
    EXPECT_EQ(state.secondaryPane()->selectedFileId, first.id);
    EXPECT_EQ(state.secondaryPane()->centerPane, CenterPane::FileEditor);
    EXPECT_EQ(state.primaryPane().selectedFileId, second.id);
    EXPECT_EQ(state.primaryPane().centerPane, CenterPane::FileEditor);
    EXPECT_EQ(state.activePaneId(), PaneID::Secondary);

    state.moveOpenFile(first.id, PaneID::Primary);
    EXPECT_FALSE(state.secondaryPane()->selectedFileId.has_value());
    EXPECT_EQ(state.secondaryPane()->centerPane, CenterPane::Terminal);

    // A pane showing an editor tab keeps it when its last file leaves.
    updatePane(state, PaneID::Primary, [](PaneState& pane) { pane.centerPane = CenterPane::AgentEditor; });
    state.moveOpenFile(first.id, PaneID::Secondary);
    state.moveOpenFile(second.id, PaneID::Secondary);
    EXPECT_FALSE(state.primaryPane().selectedFileId.has_value());
    EXPECT_EQ(state.primaryPane().centerPane, CenterPane::AgentEditor);
}
