/*
 * Filters the drag events of one row so that the list is reordered while the drag passes over it,
 * not on the drop. Entering the row calls the move callback with the dragged and the target id,
 * further moves keep the drag accepted, and the drop only clears the dragged id. Each of these
 * steps asks for the dragged id afresh and leaves the event to the row when there is none.
 */
#include "ItemReorderDropDelegate.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QWidget>

ItemReorderDropDelegate::ItemReorderDropDelegate(QWidget* row, const QUuid& targetId, DraggedId draggedId,
                                                 ClearDragged clearDragged, OnMove onMove)
    : QObject(row), m_targetId(targetId), m_draggedId(std::move(draggedId)), m_clearDragged(std::move(clearDragged)),
      m_onMove(std::move(onMove))
{
    row->setAcceptDrops(true);
    row->installEventFilter(this);
}

void ItemReorderDropDelegate::install(QWidget* row, const QUuid& targetId, DraggedId draggedId,
                                      ClearDragged clearDragged, OnMove onMove)
{
    // The row becomes the parent and deletes the filter with itself, so no pointer is kept.
    new ItemReorderDropDelegate(row, targetId, std::move(draggedId), std::move(clearDragged), std::move(onMove));
}

bool ItemReorderDropDelegate::eventFilter(QObject*, QEvent* event)
{
    switch (event->type()) {
    case QEvent::DragEnter: {
        auto* enter = static_cast<QDragEnterEvent*>(event);
        const std::optional<QUuid> dragged = m_draggedId();
        // Only a drag of this list's own rows is taken; anything else passes over.
        if (!dragged || !enter->mimeData()->hasText())
            return false;
        enter->acceptProposedAction();
        // Dragging A over B and then C asks for A to B, then A to C; over A itself nothing moves.
        if (*dragged != m_targetId)
            m_onMove(*dragged, m_targetId);
        return true;
    }
    case QEvent::DragMove: {
        auto* move = static_cast<QDragMoveEvent*>(event);
        if (!m_draggedId())
            return false;
        move->acceptProposedAction();
        return true;
    }
    case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        if (!m_draggedId())
            return false;
        m_clearDragged();
        drop->acceptProposedAction();
        return true;
    }
    default:
        return false;
    }
}
