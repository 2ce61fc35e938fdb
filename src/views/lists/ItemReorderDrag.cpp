#include "lists/ItemReorderDrag.h"

#include <QDrag>
#include <QMimeData>
#include <QPixmap>
#include <QPoint>
#include <QWidget>

void ItemReorderDrag::exec(QWidget* row, const QUuid& itemId, const ItemReorderList& list, const QPoint& hotSpot)
{
    exec(row, row->grab(), itemId, list, hotSpot);
}

void ItemReorderDrag::exec(QWidget* source, const QPixmap& picture, const QUuid& itemId, const ItemReorderList& list,
                           const QPoint& hotSpot)
{
    // Kept by value: the row, and the list it belongs to, may be rebuilt while the drag runs.
    const ItemReorderList ownList = list;
    ownList.setDraggedId(itemId);
    auto* drag = new QDrag(source);
    drag->setMimeData(mimeData(itemId, ownList));
    drag->setPixmap(picture);
    drag->setHotSpot(hotSpot);
    drag->exec(Qt::MoveAction);
    // A drag that ended outside the list must leave no item marked as dragged: a later drag of
    // anything else would otherwise move it.
    ownList.setDraggedId(std::nullopt);
}

QMimeData* ItemReorderDrag::mimeData(const QUuid& itemId, const ItemReorderList& list)
{
    auto* data = new QMimeData;
    data->setData(list.mimeType, itemId.toString(QUuid::WithoutBraces).toUpper().toLatin1());
    return data;
}

std::optional<QUuid> ItemReorderDrag::carriedId(const QMimeData* data, const ItemReorderList& list)
{
    if (!data || !data->hasFormat(list.mimeType))
        return std::nullopt;
    const QUuid id(QString::fromLatin1(data->data(list.mimeType)));
    if (id.isNull())
        return std::nullopt;
    return id;
}
