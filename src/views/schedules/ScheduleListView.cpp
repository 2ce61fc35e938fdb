/*
 * Turns mouse and drag events over a list of schedule rows into selection, navigation, reordering
 * and a context menu. A left press records its row and position; the release then opens the
 * schedule, unless a move past the drag distance has first cleared that position and handed the
 * row to the drop helper. Selection lives in the sidebar state, which the delegate reads when
 * painting, and the model supplies the schedules.
 */
#include "ScheduleListView.h"

#include "Navigation.h"
#include "RuntimeClock.h"
#include "ScheduleContextMenu.h"
#include "ScheduleListModel.h"
#include "ScheduleRowDelegate.h"
#include "language/L10nEnvironment.h"
#include "lists/SidebarReorderLists.h"
#include "lists/SidebarState.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QMenu>
#include <QMouseEvent>

ScheduleListView::ScheduleListView(const ScheduleReader& schedules, ScheduleActions& scheduleActions,
                                   Catalogues& catalogues, Navigation& navigation, RuntimeClock& clock, SidebarState& sidebar, QWidget* parent)
    : InlineListView(parent),
      m_scheduleActions(scheduleActions),
      m_navigation(navigation),
      m_clock(clock),
      m_sidebar(sidebar),
      m_model(new ScheduleListModel(schedules, this)),
      m_delegate(new ScheduleRowDelegate(catalogues, sidebar, this))
{
    m_drops.setList(SidebarReorderLists::schedules(scheduleActions, sidebar));
    setItemDelegate(m_delegate);
    setModel(m_model);
    setFocusPolicy(Qt::NoFocus);
    // The item view's own dragging stays off because mouseMoveEvent starts the drag itself.
    setDragEnabled(false);
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
}

int ScheduleListView::rowCount() const
{
    return m_model->rowCount();
}

const AgentSchedule& ScheduleListView::schedule(int row) const
{
    return m_model->schedule(row);
}

bool ScheduleListView::isRowSelected(int row) const
{
    // Asks the delegate that paints the row, so the answer matches what is drawn.
    return m_delegate->isSelected(m_model->index(row));
}

int ScheduleListView::liveCount(int row) const
{
    return m_model->index(row).data(ScheduleListModel::LiveSessionCountRole).toInt();
}

QColor ScheduleListView::barColor(int row) const
{
    return m_delegate->barColor(m_model->index(row));
}

QString ScheduleListView::disabledBadgeText(int row) const
{
    return ScheduleRowDelegate::disabledBadgeText(m_model->index(row), this);
}

void ScheduleListView::mousePressEvent(QMouseEvent* event)
{
    // Clearing first means a right press, or one between rows, leaves no position from which a
    // later move could drag.
    m_pressPosition.reset();
    m_pressedRow = rowAt(event->pos());
    if (event->button() == Qt::LeftButton && m_pressedRow >= 0)
        m_pressPosition = event->pos();
}

void ScheduleListView::mouseMoveEvent(QMouseEvent* event)
{
    InlineListView::mouseMoveEvent(event);
    // The distance is horizontal plus vertical travel: 6 across and 5 down count as 11, past Qt's
    // default threshold of 10.
    if (!m_pressPosition || !(event->buttons() & Qt::LeftButton)
        || (event->pos() - *m_pressPosition).manhattanLength() < QApplication::startDragDistance())
        return;
    const QPoint pressed = *m_pressPosition;
    // Cleared before the drag starts, so that further moves of the same press can't start a second
    // one.
    m_pressPosition.reset();
    // The grab point is passed relative to the row: a press at y 50 in a row whose top is at 40
    // gives 10.
    m_drops.exec(this, grabRow(m_pressedRow), m_model->schedule(m_pressedRow).id, pressed - rowRect(m_pressedRow).topLeft());
}

void ScheduleListView::mouseReleaseEvent(QMouseEvent* event)
{
    // A press that became a drag opens nothing: only a click does.
    const bool clicked = m_pressPosition && event->button() == Qt::LeftButton && rowAt(event->pos()) == m_pressedRow;
    m_pressPosition.reset();
    if (!clicked)
        return;
    // Taken as a copy, so the same schedule is opened whatever the selection change does to the
    // model.
    const AgentSchedule schedule = m_model->schedule(m_pressedRow);
    m_sidebar.setSelectedScheduleId(schedule.id);
    m_navigation.showScheduleEditor(schedule);
}

void ScheduleListView::contextMenuEvent(QContextMenuEvent* event)
{
    const int row = rowAt(viewport()->mapFrom(this, event->pos()));
    if (row < 0)
        return;
    // popup returns at once, so the menu is on the heap and deletes itself when closed.
    auto* menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    ScheduleContextMenu::populate(*menu, m_model->schedule(row), m_scheduleActions, m_clock, L10nEnvironment::of(this),
                                  {[sidebar = &m_sidebar](const AgentSchedule& schedule) { sidebar->setScheduleToEdit(schedule); },
                                   [sidebar = &m_sidebar](const AgentSchedule& schedule) { sidebar->setScheduleToDelete(schedule); },
                                   true});
    menu->popup(event->globalPos());
}

std::optional<QUuid> ScheduleListView::scheduleAt(const QPoint& position) const
{
    const int row = rowAt(position);
    if (row < 0)
        return std::nullopt;
    return m_model->schedule(row).id;
}

void ScheduleListView::dragEnterEvent(QDragEnterEvent* event)
{
    m_drops.follow(event, scheduleAt(event->pos()));
}

void ScheduleListView::dragMoveEvent(QDragMoveEvent* event)
{
    m_drops.follow(event, scheduleAt(event->pos()));
}

void ScheduleListView::dragLeaveEvent(QDragLeaveEvent* event)
{
    m_drops.leave();
    event->accept();
}

void ScheduleListView::dropEvent(QDropEvent* event)
{
    m_drops.drop(event);
}

void ScheduleListView::changeEvent(QEvent* event)
{
    // The delegate looks up colours and language while painting, so a repaint is enough.
    if (event->type() == QEvent::LanguageChange || event->type() == QEvent::PaletteChange)
        viewport()->update();
    InlineListView::changeEvent(event);
}
