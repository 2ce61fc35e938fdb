/*
 * Filters a row's drag events and reorders the list as soon as one of its own drags enters the
 * row. Each handled event first checks that the id in the mime data is the one the list remembers.
 * Entering makes the move, moving only keeps the drag accepted, and dropping clears the remembered
 * id.
 */
#include "lists/ItemReorderDropDelegate.h"

#include "lists/ItemReorderDrag.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QWidget>

ItemReorderDropDelegate::ItemReorderDropDelegate(QWidget* row, const QUuid& targetId, ItemReorderList list)
    : QObject(row), m_targetId(targetId), m_list(std::move(list))
{
    row->setAcceptDrops(true);
    row->installEventFilter(this);
}

void ItemReorderDropDelegate::install(QWidget* row, const QUuid& targetId, ItemReorderList list)
{
    // The row is the parent and deletes the delegate along with itself, so no pointer is kept.
    new ItemReorderDropDelegate(row, targetId, std::move(list));
}

std::optional<QUuid> ItemReorderDropDelegate::ownDraggedId(const QMimeData* data) const
{
    const std::optional<QUuid> carried = ItemReorderDrag::carriedId(data, m_list);
    const std::optional<QUuid> dragged = m_list.draggedId();
    // An id never equals an empty optional, so a drag is also refused once the list has forgotten
    // its item.
    if (!carried || carried != dragged)
        return std::nullopt;
    return dragged;
}

bool ItemReorderDropDelegate::eventFilter(QObject*, QEvent* event)
{
    // Refused drags are left to the row's parents, which may take other kinds of drops.
    switch (event->type()) {
    case QEvent::DragEnter: {
        auto* enter = static_cast<QDragEnterEvent*>(event);
        const std::optional<QUuid> dragged = ownDraggedId(enter->mimeData());
        if (!dragged)
            return false;
        enter->setDropAction(Qt::MoveAction);
        enter->accept();
        // The dragged row accepts its own drag, so it can be dropped there, but an item is not
        // moved before itself.
        if (*dragged != m_targetId)
            m_list.onMove(*dragged, m_targetId);
        return true;
    }
    case QEvent::DragMove: {
        auto* move = static_cast<QDragMoveEvent*>(event);
        if (!ownDraggedId(move->mimeData()))
            return false;
        move->setDropAction(Qt::MoveAction);
        move->accept();
        return true;
    }
    case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        if (!ownDraggedId(drop->mimeData()))
            return false;
        // The moves made on entering rows have already set the order, so only the remembered item
        // is left to clear.
        m_list.setDraggedId(std::nullopt);
        drop->setDropAction(Qt::MoveAction);
        drop->accept();
        return true;
    }
    default:
        return false;
    }
}
