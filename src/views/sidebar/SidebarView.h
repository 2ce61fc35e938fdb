#pragma once

#include "SidebarTab.h"

#include <QList>
#include <QMap>
#include <QWidget>

#include <set>

class AgentsTabView;
class AppState;
class QStackedWidget;
class SessionsTabView;
class SchedulesTabView;
class ShellsTabView;
class SidebarAlerts;
class SidebarBottomBar;
class SidebarSheets;
class SidebarState;
class SidebarTabPicker;
class SkillsTabView;

// The left column of the main window: the tab strip, the selected tab's content and a bottom bar.
// The selected tab lives in the store, so any view can switch the sidebar; everything else the sidebar
// shows (open sheets and popovers, an inline rename, a drag) is its own state and goes with it.
// A tab's content is built when the tab is first shown (or asked for) and stays alive while another
// tab is shown.
class SidebarView : public QWidget {
    Q_OBJECT
public:
    explicit SidebarView(AppState& state, QWidget* parent = nullptr);

    // The content of a tab whose list is made elsewhere (schedules, files);
    // the sidebar takes it over. Until one is given the tab is blank.
    void setTabContent(SidebarTab tab, QWidget* content);
    // Each builds the tab's content when it has not been shown yet.
    QWidget* tabContent(SidebarTab tab);

    SidebarState& sidebarState() const { return *m_sidebarState; }
    SessionsTabView* sessionsTab();
    AgentsTabView* agentsTab();
    ShellsTabView* shellsTab();
    SchedulesTabView* schedulesTab();
    SkillsTabView* skillsTab();
    SidebarTabPicker* tabPicker() const { return m_tabPicker; }
    SidebarBottomBar* bottomBar() const { return m_bottomBar; }
    SidebarSheets& sheets() const { return *m_sheets; }
    SidebarAlerts& alerts() const { return *m_alerts; }

private:
    void showSelectedTab();
    // Builds the tab's own content in place of its blank page, once.
    void ensureTab(SidebarTab tab);
    // Puts `page` in place of the tab's page, which is deleted later.
    void replacePage(SidebarTab tab, QWidget* page);
    // The Schedules tab with its cloud section.
    SchedulesTabView* buildSchedulesTab(AppState& state);

    AppState& m_state;
    SidebarState* m_sidebarState;
    SidebarTabPicker* m_tabPicker;
    QStackedWidget* m_tabs;
    QMap<SidebarTab, QWidget*> m_tabPages;
    std::set<SidebarTab> m_builtTabs;
    SessionsTabView* m_sessionsTab = nullptr;
    AgentsTabView* m_agentsTab = nullptr;
    ShellsTabView* m_shellsTab = nullptr;
    SchedulesTabView* m_schedulesTab = nullptr;
    SkillsTabView* m_skillsTab = nullptr;
    SidebarBottomBar* m_bottomBar;
    SidebarSheets* m_sheets;
    SidebarAlerts* m_alerts;
};
