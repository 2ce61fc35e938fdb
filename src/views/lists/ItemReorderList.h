#pragma once

#include <QString>
#include <QUuid>

#include <functional>
#include <optional>

// What the rows of one drag-reorderable list share: the data type only its own drags carry, the field
// that remembers which of its items is being dragged, and the store operation that moves one item
// immediately before another.
struct ItemReorderList {
    QString mimeType;
    std::function<std::optional<QUuid>()> draggedId;
    std::function<void(const std::optional<QUuid>&)> setDraggedId;
    std::function<void(const QUuid& draggedId, const QUuid& targetId)> onMove;
};
