/*
 * Builds a window's content from the application state: a top bar, a divider and a notice bar
 * stacked over a row of sidebar, panes and inspector. The constructor makes the widgets, lays them
 * out and connects them, then sets the first panel visibility and title by hand, since the
 * connections only deliver later changes. Panel visibility runs from the top bar to SidePanels and
 * from there back to the bar and out to the panels. The signals that can affect the title all meet
 * in updateTitle(), which emits only when the text differs.
 */
#include "window/ContentView.h"

#include "AppState.h"
#include "PanesState.h"
#include "SessionTabsState.h"
#include "FileTabsState.h"
#include "panes/CenterPaneArea.h"
#include "controls/DividerLine.h"
#include "alerts/ErrorAlert.h"
#include "alerts/DeletedFileAlert.h"
#include "alerts/FileConflictAlert.h"
#include "alerts/SaveRedirectAlert.h"
#include "alerts/FileCreationAlert.h"
#include "window/FileCreationShortcuts.h"
#include "alerts/FileNoticeBar.h"
#include "window/SidePanelRouter.h"
#include "window/SidePanels.h"
#include "alerts/ToastView.h"
#include "inspector/AgentInspectorView.h"
#include "inspector/SchedulesCard.h"
#include "sidebar/SidebarView.h"
#include "skills/SkillInspectorView.h"
#include "window/TopBarView.h"
#include "WindowTitle.h"
#include "theme/ThemedBackground.h"
#include "FileOperations.h"
#include "Navigation.h"
#include "SessionLauncher.h"
#include "WorkspaceScope.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {
constexpr int kTopBarHeight = 32;

}  // namespace

// The store has to outlive this view, because the shortcuts and the inspector factories hold a
// reference to it. Members are initialised in the order the class declares them, so
// m_sidebarColumn has to be declared before m_sidebar, which takes it as its parent.
ContentView::ContentView(AppState& store, QWidget* parent)
    : QWidget(parent),
      m_store(store),
      m_panels(new SidePanels(this)),
      m_topBar(new TopBarView(store.scope(), store.git(), store.panes(), store.navigation(), store.clock(), this)),
      m_sidebarColumn(new QWidget(this)),
      m_sidebar(new SidebarView(store, m_sidebarColumn)),
      m_sidebarDivider(new DividerLine(Qt::Vertical, this)),
      m_centerArea(new CenterPaneArea(paneStore(store), this)),
      m_inspectorDivider(new DividerLine(Qt::Vertical, this)),
      m_inspector(new SidePanelRouter(store.panes(), store.window(), this)),
      m_shortcuts(new FileCreationShortcuts(
          this, [&store] { store.files().promptCreateFile(); }, [&store] { store.files().promptCreateDirectory(); }))
{
    ThemedBackground::install(this);
    // Each inspector is made when it is first shown.
    m_inspector->setSkillInspector(SidePanelRouter::Factory([&store] { return new SkillInspectorView({store.copies(), store.catalogues(), store.panes(), store.skillUsage(), store.editorPreferences(), store.editing()}); }));
    // No pointer to these alerts is kept here; each is handed this view as its parent.
    new ErrorAlert(store.window(), this);
    new FileConflictAlert(store.fileTabs(), store.files(), this);
    new DeletedFileAlert(store.fileTabs(), store.files(), this);
    new SaveRedirectAlert(store.fileTabs(), store.files(), this);
    new FileCreationAlert(store.fileTree(), store.files(), this);
    m_topBar->setFixedHeight(kTopBarHeight);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(m_topBar);
    column->addWidget(new DividerLine(Qt::Horizontal, this));
    column->addWidget(new FileNoticeBar(store.fileNotices(), this));

    auto* body = new QHBoxLayout;
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(0);
    // The stretch gives the body all the height that the bar, the divider and the notice bar
    // leave.
    column->addLayout(body, 1);

    // The column carries the fixed width and is what gets hidden; its layout makes the sidebar
    // fill it.
    m_sidebarColumn->setFixedWidth(sidebarWidth);
    auto* sidebarLayout = new QVBoxLayout(m_sidebarColumn);
    sidebarLayout->setContentsMargins(0, 0, 0, 0);
    sidebarLayout->addWidget(m_sidebar);
    m_inspector->setFixedWidth(inspectorWidth);
    m_inspector->setAgentInspector(SidePanelRouter::Factory([&store] {
        auto* inspector = new AgentInspectorView({store.copies(), store.catalogues(), store.panes(), store.sessionTabs(),
                                                  store.sessionProcesses(), store.memory(), store.sessionActions(),
                                                  store.launcher(), store.navigation(), store.window(), store.editing()});
        // The card is made along with its inspector and set before the router receives it, so the
        // two first appear together.
        inspector->setSchedulesCard(new SchedulesCard({store.schedules(), store.scheduleActions(), store.catalogues(), store.panes(),
                                                       store.cloudTriggers(), store.scope(), store.navigation(),
                                                       store.clock()}));
        return inspector;
    }));

    body->addWidget(m_sidebarColumn);
    body->addWidget(m_sidebarDivider);
    // Only the centre stretches. The side columns have fixed widths, so resizing the window, or
    // hiding a column, changes the width of the panes.
    body->addWidget(m_centerArea, 1);
    body->addWidget(m_inspectorDivider);
    body->addWidget(m_inspector);

    // The divider is shown and hidden with its column, so a hidden sidebar leaves no stray line at
    // the edge.
    const auto showSidebar = [this](bool show) {
        m_sidebarColumn->setVisible(show);
        m_sidebarDivider->setVisible(show);
    };
    const auto showInspector = [this](bool show) {
        m_inspectorDivider->setVisible(show);
        m_inspector->setVisible(show);
    };
    connect(m_panels, &SidePanels::showSidebarChanged, this, showSidebar);
    connect(m_panels, &SidePanels::showInspectorChanged, this, showInspector);
    connectTopBar();
    // The launcher is the context object, so the connection ends when either it or the centre area
    // is destroyed.
    connect(m_centerArea, &CenterPaneArea::startAgentRequested, &m_store.launcher(),
            [this](const Agent& agent) { m_store.launcher().startAgent(agent); });
    connect(m_centerArea, &CenterPaneArea::resumeSessionRequested, &m_store.launcher(), &SessionLauncher::resumeSession);
    // Applies the flags as they stand now; without this a panel that starts out hidden would show
    // until its flag next changed.
    showSidebar(m_panels->showSidebar());
    showInspector(m_panels->showInspector());

    // Made last so it lies over everything else.
    new ToastView(store.window(), store.clock(), this);

    // The title is worked out afresh from the active work context on each of these signals.
    // Several may fire for one user action; the repeats end in updateTitle().
    for (const auto changed : {&WorkspaceScope::projectSelectionChanged, &WorkspaceScope::projectsChanged})
        connect(&m_store.scope(), changed, this, &ContentView::updateTitle);
    connect(&m_store.panes(), &PanesState::activePaneChanged, this, &ContentView::updateTitle);
    connect(&m_store.sessionTabs(), &SessionTabsState::activeSessionsChanged, this, &ContentView::updateTitle);
    connect(&m_store.fileTabs(), &FileTabsState::openFilesChanged, this, &ContentView::updateTitle);
    // Nothing outside can be connected to titleChanged yet, so this call serves to fill m_title.
    updateTitle();
}

// The values are matched to the fields of CenterPaneArea::Store by position, so their order has to
// follow that type. It is called from the constructor's initialiser list, before all members
// exist, and therefore reads only its argument.
CenterPaneArea::Store ContentView::paneStore(AppState& store)
{
    return {store.panes(), store.sessionTabs(), store.sessionProcesses(), store.fileTabs(), store.catalogues(),
            store.memory(), store.window(), store.orgChart(), store.copies(), store.editorPreferences(),
            store.schedules(), store.scheduleActions(), store.cloudTriggers(), store.scope(), store.skillUsage(), store.codexSkillSync(),
            store.notificationHooks(), store.navigation(), store.sessionActions(), store.launcher(), store.editing(), store.files(),
            store.clock()};
}

void ContentView::connectTopBar()
{
    // The panel flags live in SidePanels; the bar only shows them and asks for their change.
    m_topBar->setShowSidebar(m_panels->showSidebar());
    m_topBar->setShowInspector(m_panels->showInspector());
    // These four connections form a loop: the bar asks SidePanels for a change, and SidePanels
    // reports it back to the bar. The loop ends only because a setter on the way stays silent for
    // a value it already holds, a rule to keep when changing either side.
    connect(m_topBar, &TopBarView::showSidebarChanged, m_panels, &SidePanels::setShowSidebar);
    connect(m_topBar, &TopBarView::showInspectorChanged, m_panels, &SidePanels::setShowInspector);
    connect(m_panels, &SidePanels::showSidebarChanged, m_topBar, &TopBarView::setShowSidebar);
    connect(m_panels, &SidePanels::showInspectorChanged, m_topBar, &TopBarView::setShowInspector);
    connect(m_topBar, &TopBarView::selectHomeRequested, &m_store.scope(), &WorkspaceScope::selectHome);
    connect(m_topBar, &TopBarView::selectAllRequested, &m_store.scope(), &WorkspaceScope::selectAll);
    connect(m_topBar, &TopBarView::openSecondaryPaneRequested, &m_store.navigation(), &Navigation::openSecondaryPane);
    connect(m_topBar, &TopBarView::closeSecondaryPaneRequested, &m_store.navigation(), &Navigation::closeSecondaryPane);
}

void ContentView::updateTitle()
{
    const QString title = WindowTitle::title(m_store.scope().activeWorkContext());
    if (title == m_title)
        return;
    // Stored before the signal goes out, so a slot that leads back here finds the new title and
    // returns early.
    m_title = title;
    emit titleChanged(title);
}
