/*
 * Starts and answers reorder drags for a view that draws its own rows, remembering the row the
 * pointer was last on. `exec` begins with the dragged row, `follow` compares each event's row with
 * the remembered one, and `leave` and `drop` forget it. Without a list, no drag starts and none is
 * accepted.
 */
#include "lists/ItemReorderViewDrops.h"

#include "lists/ItemReorderDrag.h"

#include <QDragMoveEvent>
#include <QDropEvent>

void ItemReorderViewDrops::exec(QWidget* source, const QPixmap& picture, const QUuid& itemId, const QPoint& hotSpot)
{
    if (!m_list)
        return;
    m_itemUnderDrag = itemId;
    ItemReorderDrag::exec(source, picture, itemId, *m_list, hotSpot);
    m_itemUnderDrag.reset();
}

std::optional<QUuid> ItemReorderViewDrops::ownDraggedId(const QMimeData* data) const
{
    if (!m_list)
        return std::nullopt;
    const std::optional<QUuid> carried = ItemReorderDrag::carriedId(data, *m_list);
    const std::optional<QUuid> dragged = m_list->draggedId();
    if (!carried || carried != dragged)
        return std::nullopt;
    return dragged;
}

void ItemReorderViewDrops::follow(QDragMoveEvent* event, const std::optional<QUuid>& itemUnder)
{
    const std::optional<QUuid> dragged = ownDraggedId(event->mimeData());
    if (!dragged) {
        event->ignore();
        return;
    }
    event->setDropAction(Qt::MoveAction);
    event->accept();
    // Only coming onto another row moves: staying on it, or on the dragged row itself, does not.
    if (!itemUnder || itemUnder == m_itemUnderDrag)
        return;
    // Remembered for the dragged row too: taking A onto B moves A once, and more events over B do
    // nothing, but passing over A and back onto B moves it again. A gap between rows leaves the
    // remembered row as it was.
    m_itemUnderDrag = itemUnder;
    if (*itemUnder != *dragged)
        m_list->onMove(*dragged, *itemUnder);
}

void ItemReorderViewDrops::leave()
{
    m_itemUnderDrag.reset();
}

void ItemReorderViewDrops::drop(QDropEvent* event)
{
    if (!ownDraggedId(event->mimeData())) {
        event->ignore();
        return;
    }
    m_list->setDraggedId(std::nullopt);
    m_itemUnderDrag.reset();
    event->setDropAction(Qt::MoveAction);
    event->accept();
}
