#pragma once

#include <QList>
#include <QUuid>

// How a drag reorders a list of tabs, anything with an `id`: the dragged entry moves to the target's
// index, so it ends where the target was and the target shifts one place towards the dragged entry's
// old place.
class TabReorder {
public:
    // False, changing nothing, when either id is not in the list.
    template <typename Tab>
    static bool moveOnto(QList<Tab>& tabs, const QUuid& draggedId, const QUuid& targetId)
    {
        const int from = indexOf(tabs, draggedId);
        const int to = indexOf(tabs, targetId);
        if (from < 0 || to < 0)
            return false;
        tabs.move(from, to);
        return true;
    }

private:
    template <typename Tab>
    static int indexOf(const QList<Tab>& tabs, const QUuid& id)
    {
        for (int index = 0; index < tabs.size(); ++index) {
            if (tabs.at(index).id == id)
                return index;
        }
        return -1;
    }
};
