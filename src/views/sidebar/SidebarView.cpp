/*
 * Lays out the sidebar as a tab picker, a stack of tab pages and a bottom bar, and builds each
 * tab's view on demand. WindowState holds the selected tab; its change signal leads to
 * showSelectedTab, which has ensureTab build the view and replacePage swap it for the blank page
 * before the stack turns to it. m_tabPages names the widget now standing for each tab, while
 * m_builtTabs records which tabs must not be built again. SidebarState is created first, since the
 * bottom bar, the sheets, the alerts and most tab views are given a reference to it.
 */
#include "SidebarView.h"

#include "cloud/CloudTriggerSection.h"

#include "agents/AgentsTabView.h"
#include "AppState.h"
#include "CloudTriggerState.h"
#include "sessions/SessionsTabView.h"
#include "schedules/SchedulesTabView.h"
#include "shells/ShellsTabView.h"
#include "SidebarAlerts.h"
#include "SidebarBottomBar.h"
#include "SidebarSheets.h"
#include "lists/SidebarState.h"
#include "lists/SidebarTabPicker.h"
#include "skills/SkillsTabView.h"
#include "files/FileOperationAlerts.h"
#include "files/FileTreeView.h"
#include "theme/ThemedBackground.h"
#include "FileOperations.h"
#include "WindowState.h"

#include <QSet>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Every tab that can be selected or given content has to be listed: the constructor makes a page
// for each entry, and replacePage relies on finding one. The order sets only the positions in the
// stack, as pages are looked up by tab.
const QList<SidebarTab> kAllTabs {SidebarTab::Sessions,  SidebarTab::Agents, SidebarTab::Skills,
                                  SidebarTab::Schedules, SidebarTab::Files,  SidebarTab::Shells};

// A strip of the sidebar on the themed surface, padded as the frame asks.
QWidget* surfaceStrip(QWidget* content, int horizontal, int vertical, QWidget* parent)
{
    auto* strip = new QWidget(parent);
    auto* layout = new QVBoxLayout(strip);
    layout->setContentsMargins(horizontal, vertical, horizontal, vertical);
    // The layout makes the strip the parent of `content`, whatever parent it was created with.
    layout->addWidget(content);
    ThemedBackground::install(strip);
    return strip;
}

}  // namespace

SidebarView::SidebarView(AppState& state, QWidget* parent)
    : QWidget(parent), m_state(state), m_sidebarState(new SidebarState(state.clock(), state.sessionActions(), this))
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    m_tabPicker = new SidebarTabPicker(state.window(), this);
    column->addWidget(surfaceStrip(m_tabPicker, 12, 3, this));

    // A QStackedWidget makes the first page added its current one, so the blank Sessions page is
    // current until showSelectedTab runs below.
    m_tabs = new QStackedWidget(this);
    // A blank page stands in for each tab until it is first shown (or asked for), so that the window's
    // start builds only the tab on screen.
    for (const SidebarTab tab : kAllTabs) {
        auto* page = new QWidget(m_tabs);
        m_tabPages.insert(tab, page);
        m_tabs->addWidget(page);
    }
    // The stretch of 1 gives the spare height to the tab content, while the two strips keep their
    // own height.
    column->addWidget(m_tabs, 1);

    m_bottomBar = new SidebarBottomBar(state.window(), state.panes(), state.catalogues(), state.navigation(), state.files(),
                                       *m_sidebarState, this);
    column->addWidget(surfaceStrip(m_bottomBar, 12, 8, this));

    showSelectedTab();
    // The change signal is connected only afterwards and does not report the tab selected at the
    // start, so a sidebar that opens on Schedules has to ask for the cloud triggers here.
    if (m_state.window().sidebarTab() == SidebarTab::Schedules)
        m_state.cloudTriggers().fetchOnFirstShow();
    // showSelectedTab comes first so that the view exists before its data is requested. The file
    // tree is loaded on every switch to Files, also when its view was built long before.
    connect(&m_state.window(), &WindowState::sidebarTabChanged, this, [this] {
        showSelectedTab();
        if (m_state.window().sidebarTab() == SidebarTab::Files)
            m_state.files().loadFileTree();
        if (m_state.window().sidebarTab() == SidebarTab::Schedules)
            m_state.cloudTriggers().fetchOnFirstShow();
    });

    m_sheets = new SidebarSheets({state.scope(), state.presets(), state.history(), state.sessionActions(), state.memory(),
                                  state.sessionTabs(), state.catalogues(), state.scheduleActions(), state.cloudTriggers(),
                                  state.skillUsage(), state.launcher(), state.clock()},
                                 *m_sidebarState, this);
    m_alerts = new SidebarAlerts(state.copies(), state.editing(), state.catalogues(), state.scheduleActions(), *m_sidebarState,
                                 this);
    new FileOperationAlerts(state.fileTree(), this);
}

void SidebarView::ensureTab(SidebarTab tab)
{
    if (m_builtTabs.count(tab) > 0)
        return;
    // Marked before the view is constructed, so that a call back into ensureTab from a constructor
    // returns at once instead of building a second view.
    m_builtTabs.insert(tab);
    QWidget* page = nullptr;
    // Each branch stores the view twice: in `page` for the swap, and in its typed member for the
    // accessor. Files has no accessor and sets `page` alone.
    if (tab == SidebarTab::Sessions)
        page = m_sessionsTab = new SessionsTabView({m_state.sessionTabs(), m_state.sessionProcesses(), m_state.panes(),
                                                     m_state.presets(), m_state.history(), m_state.memory(),
                                                     m_state.catalogues(), m_state.scope(), m_state.navigation(),
                                                     m_state.sessionActions(), m_state.launcher()},
                                                    *m_sidebarState, m_tabs);
    else if (tab == SidebarTab::Agents)
        page = m_agentsTab = new AgentsTabView({m_state.catalogues(), m_state.scope(), m_state.panes(), m_state.sessionTabs(),
                                                 m_state.sessionProcesses(), m_state.sessionActions(), m_state.navigation(),
                                                 m_state.launcher(), m_state.window()},
                                                *m_sidebarState, m_tabs);
    else if (tab == SidebarTab::Skills)
        page = m_skillsTab = new SkillsTabView(m_state.catalogues(), m_state.scope(), m_state.panes(), m_state.navigation(),
                                                *m_sidebarState, m_tabs);
    else if (tab == SidebarTab::Shells)
        page = m_shellsTab = new ShellsTabView({m_state.sessionTabs(), m_state.sessionProcesses(), m_state.presets(), m_state.panes(),
                                                 m_state.scope(), m_state.navigation(), m_state.sessionActions(),
                                                 m_state.launcher()},
                                                *m_sidebarState, m_tabs);
    else if (tab == SidebarTab::Schedules)
        page = m_schedulesTab = buildSchedulesTab(m_state);
    else if (tab == SidebarTab::Files)
        page = new FileTreeView({m_state.fileTree(), m_state.fileActions(), m_state.fileTabs(), m_state.panes(), m_state.files(), m_state.scope(), m_state.editorPreferences()}, m_tabs);
    // Stays null for a tab without a branch above; its blank page then remains, and no later call
    // tries again because the tab is already marked.
    if (page)
        replacePage(tab, page);
}

// `page` must be a different widget from the one in place, because the old one is deleted.
void SidebarView::replacePage(SidebarTab tab, QWidget* page)
{
    QWidget* previous = m_tabPages.value(tab);
    const bool shown = m_tabs->currentWidget() == previous;
    // The new page takes the old one's index. For Skills at index 2, the new page goes to 2, the
    // blank one moves to 3 and is then removed, so the other tabs keep their positions.
    m_tabs->insertWidget(m_tabs->indexOf(previous), page);
    // Must happen before the removal: removing the current page makes the stack pick another. With
    // Sessions shown, that would bring up the page of Agents.
    if (shown)
        m_tabs->setCurrentWidget(page);
    m_tabs->removeWidget(previous);
    // removeWidget only takes the page out of the stack and does not delete it. deleteLater waits
    // for the event loop, so a page may be replaced from within one of its own signal handlers.
    previous->deleteLater();
    m_tabPages.insert(tab, page);
}

SchedulesTabView* SidebarView::buildSchedulesTab(AppState& state)
{
    auto* tab = new SchedulesTabView(state.schedules(), state.scheduleActions(), state.catalogues(), state.scope(), state.navigation(), state.clock(),
                                     *m_sidebarState, m_tabs);
    auto* cloud = new CloudTriggerSection(state.cloudTriggers());
    // The callback answers whether the cloud section is empty, hence the negation. The connection
    // below refreshes the tab when that answer may have changed.
    tab->setCloudSection(cloud, [cloud] { return !cloud->hasVisibleContent(); });
    connect(cloud, &CloudTriggerSection::visibleContentChanged, tab, &SchedulesTabView::refresh);
    // One highlighted row across the local and the cloud lists.
    connect(cloud, &CloudTriggerSection::triggerSelected, m_sidebarState,
            [sidebar = m_sidebarState] { sidebar->setSelectedScheduleId(std::nullopt); });
    // The cloud section is the context object, so this connection ends with it although the
    // sidebar state lives on.
    connect(m_sidebarState, &SidebarState::selectedScheduleIdChanged, cloud, [sidebar = m_sidebarState, cloud] {
        // Selecting a cloud trigger empties the local selection, which can arrive here as a change
        // to no id. Without this check that change would clear the trigger just selected; only a
        // real local selection may do so.
        if (sidebar->selectedScheduleId())
            cloud->clearSelection();
    });
    return tab;
}

void SidebarView::setTabContent(SidebarTab tab, QWidget* content)
{
    // Given content is never replaced by the tab's own.
    m_builtTabs.insert(tab);
    replacePage(tab, content);
    // The old view is about to be deleted, so its typed pointer is dropped. After
    // setTabContent(Skills, w), tabContent(Skills) returns w but skillsTab() returns null.
    if (tab == SidebarTab::Sessions)
        m_sessionsTab = nullptr;
    if (tab == SidebarTab::Agents)
        m_agentsTab = nullptr;
    if (tab == SidebarTab::Skills)
        m_skillsTab = nullptr;
    if (tab == SidebarTab::Shells)
        m_shellsTab = nullptr;
    if (tab == SidebarTab::Schedules)
        m_schedulesTab = nullptr;
    showSelectedTab();
}

QWidget* SidebarView::tabContent(SidebarTab tab)
{
    ensureTab(tab);
    return m_tabPages.value(tab);
}

// Null once setTabContent has replaced this tab, because the tab then counts as built and
// ensureTab makes no new view. The accessors below follow the same rule.
SessionsTabView* SidebarView::sessionsTab()
{
    ensureTab(SidebarTab::Sessions);
    return m_sessionsTab;
}

AgentsTabView* SidebarView::agentsTab()
{
    ensureTab(SidebarTab::Agents);
    return m_agentsTab;
}

ShellsTabView* SidebarView::shellsTab()
{
    ensureTab(SidebarTab::Shells);
    return m_shellsTab;
}

SchedulesTabView* SidebarView::schedulesTab()
{
    ensureTab(SidebarTab::Schedules);
    return m_schedulesTab;
}

SkillsTabView* SidebarView::skillsTab()
{
    ensureTab(SidebarTab::Skills);
    return m_skillsTab;
}

void SidebarView::showSelectedTab()
{
    // Has to precede the lookup: building the tab changes its entry in m_tabPages, and a page read
    // earlier would be the blank one already removed.
    ensureTab(m_state.window().sidebarTab());
    m_tabs->setCurrentWidget(m_tabPages.value(m_state.window().sidebarTab()));
}
