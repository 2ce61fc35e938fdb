#pragma once

#include "controls/KeyedWidgets.h"
#include "lists/RefreshOnce.h"
#include "lists/SidebarListPages.h"

#include <QString>
#include <QWidget>

#include <functional>

class AddIconButton;
class Catalogues;
class Navigation;
class RuntimeClock;
class ScheduleActions;
class ScheduleReader;
class WorkspaceScope;
class QLabel;
class QPushButton;
class QScrollArea;
class QStackedLayout;
class QVBoxLayout;
class ScheduleSection;
class SidebarState;

// The Schedules tab: a "+" header, the local schedules grouped by project and then the user's, and
// below them the cloud section when one is given; or, when there is nothing to show, an empty state
// with a New Schedule button. The empty state shows only while there is no local schedule and the
// cloud section says it has nothing to show (its errors and reload button stay visible otherwise).
class SchedulesTabView : public QWidget {
    Q_OBJECT
public:
    SchedulesTabView(const ScheduleReader& schedules, ScheduleActions& scheduleActions,
                     Catalogues& catalogues, WorkspaceScope& scope, Navigation& navigation,
                     RuntimeClock& clock, SidebarState& sidebar, QWidget* parent = nullptr);

    // Places `section` below the local groups; `isEmpty` tells whether it has nothing to show (no
    // triggers, no fetch running, no error). Without a section only the local schedules count.
    void setCloudSection(QWidget* section, std::function<bool()> isEmpty);

    bool isShowingEmptyState() const;
    QList<ScheduleSection*> sections() const;
    QPushButton* emptyStateButton() const { return m_empty.button; }
    AddIconButton* newScheduleButton() const { return m_newButton; }

    // Builds the tab from the store now rather than on the next turn of the event loop.
    void refresh();

protected:
    void changeEvent(QEvent* event) override;

private:
    void scheduleRefresh();
    void retranslate();

    const ScheduleReader& m_schedules;
    ScheduleActions& m_scheduleActions;
    Catalogues& m_catalogues;
    WorkspaceScope& m_scope;
    Navigation& m_navigation;
    RuntimeClock& m_clock;
    SidebarState& m_sidebar;
    RefreshOnce m_refreshOnce {this, [this] { refresh(); }};
    std::function<bool()> m_cloudIsEmpty;

    QStackedLayout* m_pages;
    SidebarListPages::EmptyState m_empty;
    QScrollArea* m_listPage;
    AddIconButton* m_newButton;
    QVBoxLayout* m_column;
    QWidget* m_cloudSection = nullptr;
    KeyedWidgets<QString, ScheduleSection> m_sections {QBoxLayout::TopToBottom};
};
