#pragma once

#include "AgentSchedule.h"
#include "sidebar/RowPressDrag.h"

#include <QWidget>

class Catalogues;
class Navigation;
class RuntimeClock;
class ScheduleState;
class SidebarState;

// One local schedule in the Schedules tab, painted in one piece: whether it is on, its agent's colour,
// the timetable's symbol, the agent's name and the timetable, the number of its live sessions and a
// "Disabled" badge. A click opens it in the schedule editor, a drag reorders the schedules, a right
// click opens its menu.
class ScheduleRowView : public QWidget {
    Q_OBJECT
public:
    ScheduleRowView(ScheduleState& schedules, Catalogues& catalogues, Navigation& navigation, RuntimeClock& clock,
                    SidebarState& sidebar, QWidget* parent = nullptr);

    void setSchedule(const AgentSchedule& schedule);
    const AgentSchedule& schedule() const { return m_schedule; }
    bool isSelected() const;
    // What the row shows, for tests.
    int liveCount() const;
    QColor barColor() const;
    QString disabledBadgeText() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    ScheduleState& m_schedules;
    Catalogues& m_catalogues;
    Navigation& m_navigation;
    RuntimeClock& m_clock;
    SidebarState& m_sidebar;
    AgentSchedule m_schedule;
    RowPressDrag m_gesture;
};
