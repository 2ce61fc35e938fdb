#pragma once

#include "ScheduleGroups.h"

#include <QUuid>
#include <QWidget>

class Catalogues;
class Navigation;
class RuntimeClock;
class ScheduleActions;
class ScheduleReader;
class QLabel;
class ScheduleListView;
class SidebarState;

// One titled group of the Schedules tab: the title in capitals, then one row per schedule. The list is
// kept across updates, so a drag running from it outlives the reorder it causes.
class ScheduleSection : public QWidget {
    Q_OBJECT
public:
    ScheduleSection(const ScheduleReader& schedules, ScheduleActions& scheduleActions,
                    Catalogues& catalogues, Navigation& navigation, RuntimeClock& clock,
                    SidebarState& sidebar, QWidget* parent = nullptr);

    void setGroup(const ScheduleGroup& group);
    // Repaints the rows (live counts, selection, colours).
    void render();

    QString title() const;
    ScheduleListView* list() const { return m_list; }

private:
    QLabel* m_header;
    ScheduleListView* m_list;
};
