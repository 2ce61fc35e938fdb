#pragma once

#include "lists/ItemReorderList.h"

#include <QUuid>

#include <optional>

class QDragMoveEvent;
class QDropEvent;
class QMimeData;
class QPixmap;
class QPoint;
class QWidget;

// Both sides of a drag-reorderable list whose rows one view draws itself (a list view). A drag of the
// list's own that comes onto another row moves the dragged item before that row at once; staying on a
// row, or coming back onto the dragged one, moves nothing; dropping only ends the drag. Drags of
// anything else are refused. The view hands over its drag events with the item of the row under the
// pointer.
class ItemReorderViewDrops {
public:
    void setList(const ItemReorderList& list) { m_list = list; }
    bool hasList() const { return m_list.has_value(); }

    // Runs the drag of `itemId` from `source` until it ends (ItemReorderDrag::exec); needs a list.
    void exec(QWidget* source, const QPixmap& picture, const QUuid& itemId, const QPoint& hotSpot);

    // A drag entering or moving over the view; `itemUnder` is the item of the row under the pointer,
    // none between rows.
    void follow(QDragMoveEvent* event, const std::optional<QUuid>& itemUnder);
    void leave();
    void drop(QDropEvent* event);

private:
    // The dragged item's id when the drag is one of this list's own and the list still remembers it.
    std::optional<QUuid> ownDraggedId(const QMimeData* data) const;

    std::optional<ItemReorderList> m_list;
    std::optional<QUuid> m_itemUnderDrag;
};
