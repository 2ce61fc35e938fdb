#pragma once

#include <QObject>
#include <QUuid>

#include <functional>
#include <optional>

class QWidget;

// Makes a row of a reorderable list a drop target: while a drag of another row of the same list
// passes over it, `onMove(dragged, target)` puts the dragged row in its place at once; dropping only
// ends the drag.
class ItemReorderDropDelegate : public QObject {
    Q_OBJECT
public:
    using DraggedId = std::function<std::optional<QUuid>()>;
    using ClearDragged = std::function<void()>;
    using OnMove = std::function<void(const QUuid& draggedId, const QUuid& targetId)>;

    static void install(QWidget* row, const QUuid& targetId, DraggedId draggedId, ClearDragged clearDragged,
                        OnMove onMove);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    ItemReorderDropDelegate(QWidget* row, const QUuid& targetId, DraggedId draggedId, ClearDragged clearDragged,
                            OnMove onMove);

    QUuid m_targetId;
    DraggedId m_draggedId;
    ClearDragged m_clearDragged;
    OnMove m_onMove;
};
