#pragma once

#include "controls/KeyedWidgets.h"
#include "ScheduleGroups.h"

#include <QUuid>
#include <QWidget>

class Catalogues;
class Navigation;
class RuntimeClock;
class ScheduleState;
class QLabel;
class ScheduleRowView;
class SidebarState;

// One titled group of the Schedules tab: the title in capitals, then one row per schedule. Rows are
// kept across updates, so a drag running from one outlives the reorder it causes.
class ScheduleSection : public QWidget {
    Q_OBJECT
public:
    ScheduleSection(ScheduleState& schedules, Catalogues& catalogues, Navigation& navigation, RuntimeClock& clock,
                    SidebarState& sidebar, QWidget* parent = nullptr);

    void setGroup(const ScheduleGroup& group);
    // Repaints the rows (live counts, selection, colours).
    void render();

    QString title() const;
    QList<ScheduleRowView*> rows() const;

private:
    ScheduleState& m_schedules;
    Catalogues& m_catalogues;
    Navigation& m_navigation;
    RuntimeClock& m_clock;
    SidebarState& m_sidebar;
    QLabel* m_header;
    KeyedWidgets<QUuid, ScheduleRowView> m_rows {QBoxLayout::TopToBottom};
};
