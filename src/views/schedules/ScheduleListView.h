#pragma once

#include "AgentSchedule.h"
#include "controls/InlineListView.h"
#include "lists/ItemReorderViewDrops.h"

#include <QPoint>
#include <QUuid>

#include <optional>

class Catalogues;
class Navigation;
class RuntimeClock;
class ScheduleListModel;
class ScheduleRowDelegate;
class ScheduleActions;
class ScheduleReader;
class SidebarState;

// The rows of one group of the Schedules tab, drawn by ScheduleRowDelegate. A click (a press released
// over the same row without a drag) selects the schedule and opens it in the schedule editor; a press
// that moves past the drag distance drags the schedule, and while a drag of a schedule passes over
// another row the schedules are reordered at once; a right click opens the row's menu.
class ScheduleListView : public InlineListView {
    Q_OBJECT
public:
    ScheduleListView(const ScheduleReader& schedules, ScheduleActions& scheduleActions,
                     Catalogues& catalogues, Navigation& navigation, RuntimeClock& clock,
                     SidebarState& sidebar, QWidget* parent = nullptr);

    ScheduleListModel& listModel() const { return *m_model; }

    // What a row shows.
    int rowCount() const;
    const AgentSchedule& schedule(int row) const;
    bool isRowSelected(int row) const;
    int liveCount(int row) const;
    QColor barColor(int row) const;
    QString disabledBadgeText(int row) const;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // The schedule of the row at `position`; none between rows.
    std::optional<QUuid> scheduleAt(const QPoint& position) const;

    ScheduleActions& m_scheduleActions;
    Navigation& m_navigation;
    RuntimeClock& m_clock;
    SidebarState& m_sidebar;
    ScheduleListModel* m_model;
    ScheduleRowDelegate* m_delegate;
    ItemReorderViewDrops m_drops;
    std::optional<QPoint> m_pressPosition;
    int m_pressedRow = -1;
};
