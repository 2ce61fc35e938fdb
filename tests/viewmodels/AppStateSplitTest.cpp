/*
 * Checks how tabs and pane state move when the window is split, when the split is closed and when
 * a tab changes pane. Each test builds its own AppState, fills the session or file lists, drives
 * Navigation, then compares the tabs' pane ids with each pane's selection, centre and focus.
 * Setters on PanesState without a pane argument act on the active pane, so the focus at the time
 * of a call decides which pane is changed; updatePane reaches a given pane whatever the focus.
 */
#include "AgentProcessManager.h"
#include "AppStateFixture.h"
#include "PanesState.h"
#include "SessionTabsState.h"
#include "FileTabsState.h"
#include "QtPrinters.h"
#include "StoreServices.h"
#include "Navigation.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

// The path is built from the tab's own id, so files with different ids also have different URLs
// and cannot be mistaken for one another.
OpenFile fileTab(PaneID pane)
{
    OpenFile file;
    file.url = QUrl::fromLocalFile(QStringLiteral("/w/app/") + file.id.toString(QUuid::WithoutBraces));
    file.paneId = pane;
    return file;
}

// Gives one pane per session in list order, so a single comparison checks both the number of tabs
// and where each one is.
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

// The new pane copies the primary's centre but not its selections or editor tabs. That is why the
// file editor can be its centre while no file is selected.
TEST_F(AppStateSplitTest, TheNewPaneIsEmptyShowsThePrimaryCentreAndTakesTheFocus)
{
    AppState state(m_clock);
    const AgentSession left = tab(PaneID::Primary);
    state.sessionTabs().setActiveSessions({left});
    state.panes().setSelectedSessionId(left.id);
    // Set before the split, because the centre is taken over when the secondary pane opens.
    state.panes().setCenterPane(CenterPane::FileEditor);

    state.navigation().openSecondaryPane();
    ASSERT_TRUE(state.panes().secondaryPane().has_value());
    const PaneState& secondary = *state.panes().secondaryPane();
    EXPECT_EQ(secondary.id, PaneID::Secondary);
    EXPECT_EQ(secondary.centerPane, CenterPane::FileEditor);
    EXPECT_FALSE(secondary.selectedSessionId || secondary.selectedFileId || secondary.selectedAgentId);
    EXPECT_FALSE(secondary.agentEditorTabOpen || secondary.skillEditorTabOpen || secondary.scheduleEditorTabOpen);
    EXPECT_EQ(state.panes().activePaneId(), PaneID::Secondary);
    EXPECT_EQ(state.sessionTabs().activeSessions().first().paneId, PaneID::Primary);

    // The active pane's properties now change the new pane only.
    const QUuid other = QUuid::createUuid();
    // The random id belongs to no tab, which does not matter here: the check is only about which
    // pane the setter writes to.
    state.panes().setSelectedSessionId(other);
    EXPECT_EQ(state.panes().primaryPane().selectedSessionId, left.id);
    EXPECT_EQ(state.panes().secondaryPane()->selectedSessionId, other);
}

// The tabs start in panes primary, secondary, primary, secondary and must all end in the primary.
// Only their pane changes, so b is still at index 1.
TEST_F(AppStateSplitTest, ClosingTheSplitHandsEveryTabToThePrimaryPaneInPlace)
{
    AppState state(m_clock);
    state.navigation().openSecondaryPane();
    const AgentSession a = tab(PaneID::Primary);
    const AgentSession b = tab(PaneID::Secondary);
    const AgentSession c = tab(PaneID::Primary);
    const AgentSession d = tab(PaneID::Secondary);
    state.sessionTabs().setActiveSessions({a, b, c, d});
    state.fileTabs().setOpenFiles({fileTab(PaneID::Secondary), fileTab(PaneID::Primary)});
    // The secondary pane has the focus after the split, so the primary's selection must be written
    // by naming the pane. The plain setter on the next line reaches the secondary.
    updatePane(state, PaneID::Primary, [&](PaneState& pane) { pane.selectedSessionId = c.id; });
    state.panes().setSelectedSessionId(d.id);
    // The process manager learns which sessions are on view through a posted call, so the queue
    // has to run before the set is read, here and again after the close.
    runPostedCalls();
    ASSERT_EQ(state.services().processManager().viewingSessionIds(), (QSet<QUuid> {c.id, d.id}));

    state.navigation().closeSecondaryPane();
    EXPECT_FALSE(state.panes().secondaryPane().has_value());
    EXPECT_EQ(state.panes().activePaneId(), PaneID::Primary);
    // The primary keeps its own selection c; the secondary's selection d is not carried over.
    EXPECT_EQ(state.panes().primaryPane().selectedSessionId, c.id);
    EXPECT_EQ(panesOf(state.sessionTabs().activeSessions()), (QList<PaneID> {PaneID::Primary, PaneID::Primary, PaneID::Primary, PaneID::Primary}));
    EXPECT_EQ(state.sessionTabs().activeSessions().at(1).id, b.id) << "tabs keep their places in the list";
    for (const OpenFile& file : state.fileTabs().openFiles())
        EXPECT_EQ(file.paneId, PaneID::Primary);
    runPostedCalls();
    // Tab d still exists, now in the primary pane, but it is not the selected one and so no longer
    // counts as viewed.
    EXPECT_EQ(state.services().processManager().viewingSessionIds(), QSet<QUuid> {c.id});
}

// Three moves empty the primary pane step by step: first the selected tab, then an unselected one,
// then the last. The target selects each arrival, while the focus stays on the primary pane.
TEST_F(AppStateSplitTest, MovingASessionSelectsItInTheTargetAndTheLastRemainingTabInTheSource)
{
    AppState state(m_clock);
    state.navigation().openSecondaryPane();
    state.panes().setActivePaneId(PaneID::Primary);
    const AgentSession a = tab(PaneID::Primary);
    const AgentSession b = tab(PaneID::Primary);
    const AgentSession c = tab(PaneID::Primary);
    state.sessionTabs().setActiveSessions({a, b, c});
    state.panes().setSelectedSessionId(b.id);
    // A centre other than the terminal shows that the source keeps what it was displaying while
    // the target switches to the terminal.
    state.panes().setCenterPane(CenterPane::OrgChart);

    state.navigation().moveSession(b.id, PaneID::Secondary);
    EXPECT_EQ(state.sessionTabs().activeSessions().at(1).paneId, PaneID::Secondary);
    // Without b the primary pane holds a and c, in that order, and the last of them is chosen.
    EXPECT_EQ(state.panes().primaryPane().selectedSessionId, c.id) << "the last one left, not a neighbour";
    EXPECT_EQ(state.panes().primaryPane().centerPane, CenterPane::OrgChart);
    EXPECT_EQ(state.panes().secondaryPane()->selectedSessionId, b.id);
    EXPECT_EQ(state.panes().secondaryPane()->centerPane, CenterPane::Terminal);
    EXPECT_EQ(state.panes().activePaneId(), PaneID::Primary);

    // A tab that is not selected leaves its pane's selection alone.
    state.navigation().moveSession(a.id, PaneID::Secondary);
    EXPECT_EQ(state.panes().primaryPane().selectedSessionId, c.id);
    // The newcomer replaces b as the selection, even though a was not selected in the pane it came
    // from.
    EXPECT_EQ(state.panes().secondaryPane()->selectedSessionId, a.id);

    // The only tab of a pane leaves it with nothing selected and its centre as it was.
    state.navigation().moveSession(c.id, PaneID::Secondary);
    EXPECT_FALSE(state.panes().primaryPane().selectedSessionId.has_value());
    EXPECT_EQ(state.panes().primaryPane().centerPane, CenterPane::OrgChart);
    EXPECT_EQ(state.panes().activePaneId(), PaneID::Primary);
}

// Six refused moves must leave the lists and the primary pane without a single change signal, so a
// listener does no work for a move that did not happen.
TEST_F(AppStateSplitTest, AMoveThatCannotHappenWritesNothing)
{
    AppState state(m_clock);
    const AgentSession a = tab(PaneID::Primary);
    state.sessionTabs().setActiveSessions({a});
    const OpenFile file = fileTab(PaneID::Primary);
    state.fileTabs().setOpenFiles({file});
    state.panes().setSelectedSessionId(a.id);
    // The spies are created after the setup, whose own changes would otherwise be counted and
    // spoil the zeros below.
    QSignalSpy sessions(&state.sessionTabs(), &SessionTabsState::activeSessionsChanged);
    QSignalSpy files(&state.fileTabs(), &FileTabsState::openFilesChanged);
    QSignalSpy primary(&state.panes(), &PanesState::primaryPaneChanged);

    // Unsplit: there is no secondary pane to move to.
    state.navigation().moveSession(a.id, PaneID::Secondary);
    state.navigation().moveOpenFile(file.id, PaneID::Secondary);
    // Already there, or no such tab.
    state.navigation().moveSession(a.id, PaneID::Primary);
    state.navigation().moveOpenFile(file.id, PaneID::Primary);
    state.navigation().moveSession(QUuid::createUuid(), PaneID::Primary);
    state.navigation().moveOpenFile(QUuid::createUuid(), PaneID::Primary);
    EXPECT_EQ(sessions.count(), 0);
    EXPECT_EQ(files.count(), 0);
    EXPECT_EQ(primary.count(), 0);
    EXPECT_EQ(state.panes().selectedSessionId(), a.id);
}

// Losing its last file changes a pane's centre only if that centre was the file editor, which
// would have nothing left to show. With a file remaining, the editor stays and selects that file.
TEST_F(AppStateSplitTest, MovingTheLastFileOutOfAFileEditorFallsBackToTheTerminal)
{
    AppState state(m_clock);
    state.navigation().openSecondaryPane();
    const OpenFile first = fileTab(PaneID::Secondary);
    const OpenFile second = fileTab(PaneID::Secondary);
    state.fileTabs().setOpenFiles({first, second});
    // Both setters act on the secondary pane, which has held the focus since the split.
    state.panes().setSelectedFileId(second.id);
    state.panes().setCenterPane(CenterPane::FileEditor);

    state.navigation().moveOpenFile(second.id, PaneID::Primary);
    EXPECT_EQ(state.panes().secondaryPane()->selectedFileId, first.id);
    EXPECT_EQ(state.panes().secondaryPane()->centerPane, CenterPane::FileEditor);
    // The target selects the moved file and opens its file editor, yet the focus stays where the
    // file came from.
    EXPECT_EQ(state.panes().primaryPane().selectedFileId, second.id);
    EXPECT_EQ(state.panes().primaryPane().centerPane, CenterPane::FileEditor);
    EXPECT_EQ(state.panes().activePaneId(), PaneID::Secondary);

    state.navigation().moveOpenFile(first.id, PaneID::Primary);
    EXPECT_FALSE(state.panes().secondaryPane()->selectedFileId.has_value());
    EXPECT_EQ(state.panes().secondaryPane()->centerPane, CenterPane::Terminal);

    // A pane showing an editor tab keeps it when its last file leaves.
    updatePane(state, PaneID::Primary, [](PaneState& pane) { pane.centerPane = CenterPane::AgentEditor; });
    state.navigation().moveOpenFile(first.id, PaneID::Secondary);
    state.navigation().moveOpenFile(second.id, PaneID::Secondary);
    EXPECT_FALSE(state.panes().primaryPane().selectedFileId.has_value());
    EXPECT_EQ(state.panes().primaryPane().centerPane, CenterPane::AgentEditor);
}
