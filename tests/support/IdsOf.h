#pragma once

#include <QList>
#include <QUuid>

// The ids of `items`, in their order: what order assertions on sessions, files and presets compare.
template <typename T>
QList<QUuid> idsOf(const QList<T>& items)
{
    QList<QUuid> ids;
    for (const T& item : items)
        ids << item.id;
    return ids;
}
