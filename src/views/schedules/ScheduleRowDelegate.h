#pragma once

#include <QStyledItemDelegate>

class Catalogues;
class SidebarState;

// Paints a row of a Schedules tab group (ScheduleListModel) in one piece: whether the schedule is on,
// its agent's colour, the timetable's symbol, the agent's name and the timetable, the number of its
// live sessions and a "Disabled" badge; the selected row (the sidebar's selected schedule) is tinted, a
// hovered one is drawn as any other. Colours and the language are read from the list at paint time.
class ScheduleRowDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    ScheduleRowDelegate(const Catalogues& catalogues, const SidebarState& sidebar, QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    // A row's height, without the gap below it.
    static int rowHeight();
    bool isSelected(const QModelIndex& index) const;
    // The colour of the row's agent; gray for an agent not listed.
    QColor barColor(const QModelIndex& index) const;
    // "Disabled" in the list's language while the schedule is off, else empty.
    static QString disabledBadgeText(const QModelIndex& index, const QWidget* view);

private:
    const Catalogues& m_catalogues;
    const SidebarState& m_sidebar;
};
