#pragma once

#include "lists/ItemReorderList.h"

#include <QUuid>

#include <optional>

class QMimeData;
class QPixmap;
class QPoint;
class QWidget;

// The drag side of a reorderable list's row: the drag carries the item's id under the list's own
// data type, and the list remembers the item only while the drag lasts, wherever it ends.
class ItemReorderDrag {
public:
    // Runs the drag of `itemId` from `row` until it ends; `hotSpot` is where the row was grabbed.
    static void exec(QWidget* row, const QUuid& itemId, const ItemReorderList& list, const QPoint& hotSpot);
    // The same from a list that draws its rows itself: `picture` is what the drag shows.
    static void exec(QWidget* source, const QPixmap& picture, const QUuid& itemId, const ItemReorderList& list,
                     const QPoint& hotSpot);

    // What a drag of `itemId` carries: its id (upper-case, without braces) under the list's type only.
    static QMimeData* mimeData(const QUuid& itemId, const ItemReorderList& list);
    // The id a drag of this list carries; none for any other drag.
    static std::optional<QUuid> carriedId(const QMimeData* data, const ItemReorderList& list);
};
