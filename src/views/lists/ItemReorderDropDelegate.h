#pragma once

#include "lists/ItemReorderList.h"

#include <QObject>
#include <QUuid>

class QMimeData;
class QWidget;

// Makes a row of a reorderable list a drop target: while a drag of another row of the same list
// passes over it, the list's move puts the dragged item in its place at once; dropping only ends the
// drag. Drags of anything else (text from another application, rows of another list) are refused.
class ItemReorderDropDelegate : public QObject {
    Q_OBJECT
public:
    static void install(QWidget* row, const QUuid& targetId, ItemReorderList list);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    ItemReorderDropDelegate(QWidget* row, const QUuid& targetId, ItemReorderList list);

    // The dragged item's id when the drag is one this list started and still remembers.
    std::optional<QUuid> ownDraggedId(const QMimeData* data) const;

    QUuid m_targetId;
    ItemReorderList m_list;
};
