#pragma once

#include "AgentScope.h"
#include "CodePointOrder.h"
#include "Project.h"

#include <QList>
#include <QString>
#include <QUuid>

#include <algorithm>
#include <functional>
#include <optional>
#include <vector>

// What the agent and skill catalogues share: their display order, reordering by drag, and the folders
// and names that new items and copies take. `Item` is a catalogue entry with `id`, `name`, `scope` and
// `sortOrder`.
namespace CatalogList {

// By sort order, then by the code points of the names' canonically composed forms (so a name typed
// with combining accents sorts as the same name typed precomposed); items equal in both keep their order.
template <typename Item>
void sortForDisplay(QList<Item>& items)
{
    struct Key {
        int sortOrder;
        QString name;
        int index;
    };
    std::vector<Key> keys;
    keys.reserve(std::size_t(items.size()));
    for (int i = 0; i < items.size(); ++i)
        keys.push_back({items[i].sortOrder, items[i].name.normalized(QString::NormalizationForm_C), i});
    std::stable_sort(keys.begin(), keys.end(), [](const Key& a, const Key& b) {
        if (a.sortOrder != b.sortOrder)
            return a.sortOrder < b.sortOrder;
        return CodePointOrder::less(a.name, b.name);
    });
    QList<Item> sorted;
    sorted.reserve(items.size());
    for (const Key& key : keys)
        sorted.append(items[key.index]);
    items = sorted;
}

// Puts the item with `fromId` directly before the one with `toId`; false (and nothing moved) when
// either is not listed or both are the same item.
template <typename Item>
bool moveBefore(QList<Item>& items, const QUuid& fromId, const QUuid& toId)
{
    const auto indexOf = [&items](const QUuid& id) {
        for (int i = 0; i < items.size(); ++i) {
            if (items[i].id == id)
                return i;
        }
        return -1;
    };
    const int from = indexOf(fromId);
    const int to = indexOf(toId);
    if (from < 0 || to < 0 || from == to)
        return false;
    const Item dragged = items.takeAt(from);
    items.insert(indexOf(toId), dragged);
    return true;
}

// Numbers the project items and the user's items each from 0 in list order and hands every item
// whose number changed to `save`, once its new number is set.
template <typename Item, typename Save>
void renumberEachScope(QList<Item>& items, Save save)
{
    for (const AgentScope scope : {AgentScope::Project, AgentScope::User}) {
        int next = 0;
        for (Item& item : items) {
            if (item.scope != scope)
                continue;
            const int order = next++;
            if (item.sortOrder == order)
                continue;
            item.sortOrder = order;
            save(item);
        }
    }
}

// The folder (a project's or the home folder) below which a new item of `scope` goes: the home folder
// for the user's; for a project item the given folder, else the selected project's. None when a project
// item has neither. Not for cloud items.
std::optional<QString> newItemRoot(AgentScope scope, const std::optional<QString>& projectDirectory,
                                   const std::optional<Project>& selectedProject);

// The folder a copy of an item of `scope` goes to: the given one, else the items folder of the selected
// project (for a project item), else the user's. `itemsFolder` gives a root folder's items folder.
QString copyFolder(const std::optional<QString>& targetFolder, AgentScope scope,
                   const std::optional<Project>& selectedProject,
                   const std::function<QString(const QString& rootFolder)>& itemsFolder);

// "<name>-copy", else "<name>-copy-2", "<name>-copy-3", ...: the first that is not taken.
QString freeCopyName(const QString& name, const std::function<bool(const QString& candidate)>& isTaken);

}  // namespace CatalogList
