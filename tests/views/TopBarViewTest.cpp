/*
 * Builds the top bar on a real AppState and checks both directions between them: changes in the
 * scope, git and pane state show in the bar's menu, controls and tooltips, and clicks change that
 * state or emit the bar's signals. Menus are read after emitting aboutToShow by hand, which stands
 * in for opening them. The folder dialog is replaced by a function, so no test waits for a user.
 * The last test also lays out a session tab strip below the bar and can save a picture of both.
 */
#include "AppStateFixture.h"
#include "GitState.h"
#include "PanesState.h"
#include "SessionTabsState.h"
#include "window/TopBarView.h"
#include "git/BranchSelectorView.h"
#include "git/GitActionsView.h"
#include "panes/PaneTabStrip.h"
#include "WorkspaceScope.h"

#include <QGuiApplication>
#include <QMenu>
#include <QPixmap>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

QStringList menuTexts(QMenu* menu)
{
    QStringList texts;
    for (QAction* action : menu->actions())
        texts << (action->isSeparator() ? QStringLiteral("-") : action->text() + (action->isEnabled() ? "" : " (off)"));
    return texts;
}

// The store's objects a pane's strip shows and calls.
PaneTabStrip::Store stripStore(AppState& state)
{
    return {state.sessionTabs(), state.sessionProcesses(), state.fileTabs(), state.panes(), state.navigation(),
            state.sessionActions(), state.launcher(), state.files()};
}

}  // namespace

using TopBarViewTest = AppStateFixture;

TEST_F(TopBarViewTest, ScopeMenuOffersHomeAllProjectsAndEachProjectWithTheCurrentOneOff)
{
    {
        // This block covers the case without projects and ends before alpha is registered, so its
        // state and bar are gone when the second pair is made.
        AppState appState(m_clock);
        TopBarView bar(appState.scope(), appState.git(), appState.panes(), appState.navigation(), appState.clock());
        // Without projects there is no "All Projects" item, even while that is the scope.
        appState.scope().setProjectSelection(ProjectSelection::all());
        emit bar.projectMenu()->aboutToShow();
        EXPECT_EQ(menuTexts(bar.projectMenu()),
                  (QStringList{QStringLiteral("Home"), QStringLiteral("-"), QStringLiteral("+ Open Project...")}));
        EXPECT_TRUE(bar.projectMenuButton()->text().contains(QStringLiteral("All Projects")));
        appState.scope().setProjectSelection(ProjectSelection::home());
        emit bar.projectMenu()->aboutToShow();
        // The scope is Home now, so its item is ticked and disabled. In the list above, with all
        // projects as the scope, it was plain.
        EXPECT_EQ(menuTexts(bar.projectMenu()).first(), QStringLiteral("\u2713 Home (off)"));
        EXPECT_TRUE(bar.projectMenuButton()->text().contains(QStringLiteral("Home")));
    }
    const Project alpha = registerProject(QStringLiteral("alpha"));
    AppState appState(m_clock);
    TopBarView bar(appState.scope(), appState.git(), appState.panes(), appState.navigation(), appState.clock());
    appState.scope().loadProject(alpha);
    emit bar.projectMenu()->aboutToShow();
    const QStringList texts = menuTexts(bar.projectMenu());
    // Only the fixed head of the menu is compared in order; the project's own item is looked up by
    // its text below.
    EXPECT_EQ(texts.mid(0, 4), (QStringList{QStringLiteral("Home"), QStringLiteral("-"), QStringLiteral("All Projects"),
                                            QStringLiteral("-")}));
    EXPECT_TRUE(texts.contains(QStringLiteral("\u2713 alpha (off)")));
    EXPECT_TRUE(bar.projectMenuButton()->text().contains(QStringLiteral("alpha")));

    QSignalSpy home(&bar, &TopBarView::selectHomeRequested);
    // Home is the first item, as checked above. The bar passes the choice on as a signal and the
    // spy counts it.
    bar.projectMenu()->actions().first()->trigger();
    EXPECT_EQ(home.count(), 1);
}

TEST_F(TopBarViewTest, OpenProjectLoadsTheChosenFolderAndCancelChangesNothing)
{
    AppState appState(m_clock);
    TopBarView bar(appState.scope(), appState.git(), appState.panes(), appState.navigation(), appState.clock());
    // An empty optional is the chooser's answer for a cancelled dialog.
    bar.setFolderChooser([](QWidget*, const QString&) { return std::nullopt; });
    bar.openProjectViaPanel();
    EXPECT_FALSE(appState.scope().projectSelection().isProject());

    const QString folder = makeHomeFolder(QStringLiteral("work/app"));
    QString asked;
    // Records the prompt it is given and answers at once. It captures locals by reference, which
    // works because they live until the end of the test.
    bar.setFolderChooser([&](QWidget*, const QString& message) -> std::optional<QString> {
        asked = message;
        return folder;
    });
    bar.openProjectViaPanel();
    EXPECT_EQ(asked, QStringLiteral("Select a project directory"));
    ASSERT_TRUE(appState.scope().projectSelection().isProject());
    // The project is named after the last part of the folder's path: "work/app" gives "app".
    EXPECT_EQ(appState.scope().projectSelection().project()->name, QStringLiteral("app"));
    EXPECT_EQ(appState.scope().projects().first().name, QStringLiteral("app"));
}

TEST_F(TopBarViewTest, GitControlsAreMadeWhenAWorkTreeIsFirstShownAndKeptAfterwards)
{
    AppState appState(m_clock);
    TopBarView bar(appState.scope(), appState.git(), appState.panes(), appState.navigation(), appState.clock());
    bar.resize(1000, 32);
    bar.show();
    // Searches the bar afresh at each call, so a second set of controls made by mistake would show
    // up in the sizes.
    auto controls = [&bar] {
        return std::pair(bar.findChildren<BranchSelectorView*>(), bar.findChildren<GitActionsView*>());
    };
    EXPECT_TRUE(controls().first.isEmpty());
    EXPECT_TRUE(controls().second.isEmpty());
    // The row's width before there are any git controls is the measure for the loop below.
    const int plainWidth = bar.projectMenuButton()->parentWidget()->width();

    // The first true has the controls made, false hides them and the second true shows them again.
    // The counts stay at one in all three rounds, so hiding must not delete them and showing must
    // not add more.
    for (const bool repository : {true, false, true}) {
        appState.git().setIsRepository(repository);
        const auto [selectors, actions] = controls();
        ASSERT_EQ(selectors.size(), 1);
        ASSERT_EQ(actions.size(), 1);
        // isVisible() is also false for a child of a hidden window, so this relies on bar.show()
        // above.
        EXPECT_EQ(selectors.first()->isVisible(), repository);
        EXPECT_EQ(actions.first()->isVisible(), repository);
        EXPECT_EQ(bar.gitControlsLayout()->count(), 2);
        // The centred row grows by the controls only while they are shown.
        QCoreApplication::sendPostedEvents();
        // Compares two booleans: the row must be wider than plainWidth exactly when there is a
        // repository. Qt posts layout requests as events, so without sending them first the width
        // could still be that of the previous round.
        EXPECT_EQ(bar.projectMenuButton()->parentWidget()->width() > plainWidth, repository);
    }
}

TEST_F(TopBarViewTest, ButtonsTogglePanelsSplitAndTheActivePanesSettings)
{
    AppState appState(m_clock);
    TopBarView bar(appState.scope(), appState.git(), appState.panes(), appState.navigation(), appState.clock());
    QSignalSpy sidebar(&bar, &TopBarView::showSidebarChanged);
    bar.sidebarButton()->click();
    // The sidebar starts shown, so the first click hides it. The inspector below starts hidden,
    // and its tooltip names what the next click will do.
    EXPECT_FALSE(bar.showSidebar());
    ASSERT_EQ(sidebar.count(), 1);
    EXPECT_EQ(bar.inspectorButton()->toolTip(), QStringLiteral("Show Inspector"));
    bar.inspectorButton()->click();
    EXPECT_EQ(bar.inspectorButton()->toolTip(), QStringLiteral("Hide Inspector"));

    QSignalSpy split(&bar, &TopBarView::openSecondaryPaneRequested);
    EXPECT_EQ(bar.splitButton()->toolTip(), QStringLiteral("Split editor"));
    bar.splitButton()->click();
    EXPECT_EQ(split.count(), 1);
    // The click only asked for a split through the signal. The test opens the second pane itself,
    // and the tooltip follows the pane state.
    appState.panes().setSecondaryPane(PaneState(PaneID::Secondary));
    EXPECT_EQ(bar.splitButton()->toolTip(), QStringLiteral("Close split"));

    bar.settingsButton()->click();
    EXPECT_EQ(appState.panes().centerPane(), CenterPane::Settings);
    EXPECT_TRUE(appState.panes().settingsTabOpen());
    // A second click leads back to the terminal but does not close the settings tab.
    bar.settingsButton()->click();
    EXPECT_EQ(appState.panes().centerPane(), CenterPane::Terminal);
    EXPECT_TRUE(appState.panes().settingsTabOpen()) << "the settings tab stays in the strip";
}

// With BRINDLOW_SCREENSHOT set to a file path (and a real display), saves the screen with the bar's
// scope menu open above a strip of two session tabs.
TEST_F(TopBarViewTest, BarAndStripTogetherOnScreen)
{
    const QByteArray shotPath = qgetenv("BRINDLOW_SCREENSHOT");
    registerProject(QStringLiteral("brindlow-demo"));
    AppState appState(m_clock);
    const AgentSession first = makeSessionTab(PaneID::Primary, QStringLiteral("Reviewer"));
    // A copy with an id of its own, so that the strip has two distinct tabs to show.
    AgentSession second = first;
    second.id = QUuid::createUuid();
    appState.sessionTabs().setActiveSessions({first, second});
    updatePane(appState, PaneID::Primary, [&](PaneState& p) { p.selectedSessionId = first.id; });

    // Declared after appState and so destroyed before it, together with the bar and strip it owns,
    // which work on appState's objects.
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* bar = new TopBarView(appState.scope(), appState.git(), appState.panes(), appState.navigation(), appState.clock(),
                               &window);
    auto* strip = new PaneTabStrip(stripStore(appState), PaneID::Primary, &window);
    layout->addWidget(bar);
    layout->addWidget(strip);
    layout->addStretch(1);
    window.resize(900, 300);
    window.move(0, 0);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_EQ(strip->shownTabIds(), (QList<QUuid>{first.id, second.id}));

    // A run without the variable ends here, with the tab order as its last check.
    if (shotPath.isEmpty())
        return;
    // Scheduled before the menu opens because showMenu() returns only once the menu has closed,
    // and this callback is what closes it. That also keeps the captured locals alive until it has
    // run.
    QTimer::singleShot(800, [&] {
        // Grabs the whole screen, as the open menu is a window of its own and would be missing
        // from a grab of the test's window.
        QGuiApplication::primaryScreen()->grabWindow(0).save(QString::fromLocal8Bit(shotPath));
        bar->projectMenu()->close();
    });
    bar->projectMenuButton()->showMenu();
}
