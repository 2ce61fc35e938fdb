/*
 * Drives the main window's content view over a real application state and a temporary home. The
 * layout tests show the view at 1200 by 800, change the panels through the side panel state or the
 * bar's buttons, and read the resulting geometry once settle() has run. The others follow state
 * changes into the choice of inspector, the window title and the dialogs that shortcuts open. Each
 * test builds its own state, so nothing chosen in one reaches the next.
 */
#include "AppState.h"
#include "PanesState.h"
#include "SessionTabsState.h"
#include "panes/CenterPaneArea.h"
#include "window/ContentView.h"
#include "JsonDate.h"
#include "ManualRuntimeClock.h"
#include "ProjectListFile.h"
#include "window/SidePanelRouter.h"
#include "window/SidePanels.h"
#include "TempHomeTest.h"
#include "window/TopBarView.h"
#include "sidebar/SidebarView.h"
#include "SessionActions.h"
#include "WorkspaceScope.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

namespace {
// Brings the layout up to date before sizes are read: pending events are delivered first, then the
// layout is applied at once instead of on a later turn of the event loop. The view must have a
// layout, as the pointer is not checked.
void settle(QWidget& view)
{
    QCoreApplication::processEvents();
    view.layout()->activate();
}
}  // namespace

class ContentViewTest : public TempHomeTest {
protected:
    // As a fixture member the clock outlives every AppState, since those are locals of the test
    // bodies.
    ManualRuntimeClock m_clock;
};

TEST_F(ContentViewTest, PanelsTakeTheirFixedWidthsAndHidingOneGivesItToTheCentre)
{
    AppState store(m_clock);
    ContentView view(store);
    view.resize(1200, 800);
    view.show();
    settle(view);

    // A fresh window: the sidebar shown, the inspector hidden; the divider lines take a pixel each.
    EXPECT_TRUE(view.sidebar()->isVisible());
    EXPECT_EQ(view.sidebar()->width(), 240);
    EXPECT_FALSE(view.inspector()->isVisible());
    // With only the sidebar open the centre gets 1200 - 240 - 1 = 959 pixels.
    EXPECT_EQ(view.centerArea()->width(), 1200 - 240 - 1);
    EXPECT_EQ(view.topBar()->geometry().top(), 0);
    EXPECT_EQ(view.centerArea()->geometry().top(), view.topBar()->height() + 1);

    view.sidePanels().setShowInspector(true);
    settle(view);
    EXPECT_EQ(view.inspector()->width(), 400);
    // Each open panel costs its width and one divider, which leaves 558 pixels here.
    EXPECT_EQ(view.centerArea()->width(), 1200 - 240 - 1 - 1 - 400);
    // QRect::right() is left + width - 1, so a panel flush with the edge of a 1200 pixel window
    // ends at 1199.
    EXPECT_EQ(view.inspector()->geometry().right(), 1199);

    view.sidePanels().setShowSidebar(false);
    view.sidePanels().setShowInspector(false);
    settle(view);
    EXPECT_FALSE(view.sidebar()->isVisible());
    // A hidden panel takes its divider with it, so the centre starts at x = 0 and has the full
    // width. The line under the bar stays, hence the 1 in the top and in the height.
    EXPECT_EQ(view.centerArea()->geometry(), QRect(0, view.topBar()->height() + 1, 1200, 800 - view.topBar()->height() - 1));
}

TEST_F(ContentViewTest, TheBarSidebarAndCentreFillTheirSlotsAndTheBarsButtonsFlipThePanels)
{
    AppState store(m_clock);
    ContentView view(store);
    view.resize(1200, 800);
    view.show();
    // The labels are created without a parent; the ancestor check further down shows that the
    // inspector has taken them into the view's widget tree.
    auto* agentInspector = new QLabel(QStringLiteral("agent"));
    auto* skillInspector = new QLabel(QStringLiteral("skill"));
    view.inspector()->setAgentInspector(agentInspector);
    view.inspector()->setSkillInspector(skillInspector);
    settle(view);

    EXPECT_TRUE(view.isAncestorOf(view.sidebar()) && view.isAncestorOf(view.centerArea())
                && view.isAncestorOf(view.topBar()));
    EXPECT_TRUE(view.isAncestorOf(agentInspector) && view.isAncestorOf(skillInspector));
    EXPECT_EQ(view.sidebar()->width(), 240);
    // 241 is the sidebar with its divider, and the 401 used later is the inspector with its own.
    EXPECT_EQ(view.centerArea()->width(), 1200 - 241);
    EXPECT_EQ(view.topBar()->geometry().top(), 0);
    EXPECT_TRUE(view.topBar()->showSidebar());
    EXPECT_FALSE(view.topBar()->showInspector());

    // The bar's buttons ask for the change; the panels follow, and the bar shows their flags.
    view.topBar()->sidebarButton()->click();
    settle(view);
    EXPECT_FALSE(view.sidePanels().showSidebar());
    EXPECT_FALSE(view.sidebar()->isVisible());
    EXPECT_EQ(view.centerArea()->width(), 1200);

    // Nothing is selected in the state, so opening the inspector has to bring up the agent label.
    view.topBar()->inspectorButton()->click();
    settle(view);
    EXPECT_TRUE(view.sidePanels().showInspector());
    EXPECT_TRUE(agentInspector->isVisible());
    EXPECT_EQ(view.centerArea()->width(), 1200 - 401);

    // This change goes through the panel state instead of the button, and the bar must reflect it
    // without a settle() in between.
    view.sidePanels().setShowSidebar(true);
    EXPECT_TRUE(view.topBar()->showSidebar());
}

// Follows one selection through the router by comparing widget pointers, so no window has to be
// shown. A selected skill takes precedence over a selected agent, and the agent inspector is the
// fallback when neither is set.
TEST_F(ContentViewTest, TheSkillInspectorWinsAndNothingSelectedShowsTheAgentOne)
{
    AppState store(m_clock);
    SidePanelRouter router(store.panes(), store.window());
    QWidget* agent = router.agentInspector();
    QWidget* skill = router.skillInspector();
    EXPECT_EQ(router.currentInspector(), agent);

    // The agent id stays set while the skill id is added, so the next step has both and shows
    // which one wins.
    store.panes().setSelectedAgentId(QUuid::createUuid());
    EXPECT_EQ(router.currentInspector(), agent);
    store.panes().setSelectedSkillId(QUuid::createUuid());
    EXPECT_EQ(router.currentInspector(), skill);

    // The other pane's selection does not count.
    store.panes().setSecondaryPane(PaneState(PaneID::Secondary));
    store.panes().setActivePaneId(PaneID::Secondary);
    EXPECT_EQ(router.currentInspector(), agent);
    // The primary pane is made active again before the ids are cleared, because the setters take
    // no pane argument.
    store.panes().setActivePaneId(PaneID::Primary);
    store.panes().setSelectedSkillId(std::nullopt);
    store.panes().setSelectedAgentId(std::nullopt);
    EXPECT_EQ(router.currentInspector(), agent);
}

TEST_F(ContentViewTest, TitleNamesWhatTheActivePaneWorksOn)
{
    QDir().mkpath(home() + QStringLiteral("/shop"));
    const Project shop {QUuid::createUuid(), QStringLiteral("Shop"), Project::directoryUrl(home() + QStringLiteral("/shop")),
                        JsonDate::fromReferenceSeconds(700000000)};
    // The project is written to the list on disk before the state is created, so it is already a
    // saved project when the state starts.
    ASSERT_FALSE(ProjectListFile().save({shop}).failure().has_value());
    AppState store(m_clock);
    // Starting from the home selection gives the view a title with no project in it.
    store.scope().setProjectSelection(ProjectSelection::home());
    ContentView view(store);
    EXPECT_EQ(view.title(), QStringLiteral("Brindlow"));

    // The spy is attached after the first title has been read, so it records only the four changes
    // that follow.
    QSignalSpy titles(&view, &ContentView::titleChanged);
    store.scope().loadProject(shop);
    EXPECT_EQ(view.title(), QString::fromUtf8("Shop \u2014 Brindlow"));

    AgentSession session;
    session.id = QUuid::createUuid();
    // The session runs in a subfolder of the project, so the title shows whether the session's
    // folder name, api, takes precedence over the project's name, Shop.
    session.workingDirectory = home() + QStringLiteral("/shop/api");
    store.sessionTabs().setActiveSessions({session});
    store.panes().setSelectedSessionId(session.id);
    EXPECT_EQ(view.title(), QString::fromUtf8("api \u2014 Brindlow"));

    // With its tab closed the session no longer names the title, which falls back to the project;
    // selecting all projects then removes that too.
    store.sessionActions().closeTab(session.id);
    store.scope().setProjectSelection(ProjectSelection::all());
    EXPECT_EQ(view.title(), QStringLiteral("Brindlow"));
    QStringList announced;
    for (const QList<QVariant>& arguments : titles)
        announced.append(arguments.first().toString());
    // Comparing the whole list checks order and number together: a repeated or intermediate title
    // would make it longer and fail.
    EXPECT_EQ(announced, (QStringList {QString::fromUtf8("Shop \u2014 Brindlow"), QString::fromUtf8("api \u2014 Brindlow"),
                                       QString::fromUtf8("Shop \u2014 Brindlow"), QStringLiteral("Brindlow")}))
        << "each change announced once";
}

TEST_F(ContentViewTest, NewItemKeysAskTheStoreOnlyInTheirOwnWindowAndTakeTheKey)
{
    AppState store(m_clock);
    ContentView view(store);
    // The line edit plays the part of a focused child that would otherwise receive the keys. As a
    // child of the view it is deleted with it.
    auto* field = new QLineEdit(&view);
    view.show();
    view.activateWindow();
    // Activation is asynchronous, and the test cannot go on without it because the shortcuts
    // depend on which window the key belongs to.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&view));
    field->setFocus();

    QTest::keyClick(field, Qt::Key_N, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_TRUE(store.fileTree().showingFileCreationAlert());
    EXPECT_FALSE(store.fileTree().fileCreationIsDirectory());
    EXPECT_TRUE(field->text().isEmpty()) << "the key press goes no further";

    // The flag is cleared so that the next check can pass only if the second shortcut sets it
    // again.
    store.fileTree().setShowingFileCreationAlert(false);
    // Adding Alt asks for a folder instead of a file; the directory flag tells the two requests
    // apart.
    QTest::keyClick(field, Qt::Key_N, Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier);
    EXPECT_TRUE(store.fileTree().showingFileCreationAlert());
    EXPECT_TRUE(store.fileTree().fileCreationIsDirectory());

    // Plain Ctrl+N stays with the focused view (a terminal needs it).
    store.fileTree().setShowingFileCreationAlert(false);
    QTest::keyClick(field, Qt::Key_N, Qt::ControlModifier);
    EXPECT_FALSE(store.fileTree().showingFileCreationAlert());

    // Another window's keys are its own.
    QLineEdit other;
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    // The flag is still false from the plain Ctrl+N step, so it could turn true only through this
    // key press.
    QTest::keyClick(&other, Qt::Key_N, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_FALSE(store.fileTree().showingFileCreationAlert());
}
