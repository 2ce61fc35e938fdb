#pragma once

#include <QString>

// The order of the agent and skill catalogues: the lower `sortOrder` first, then the name by the code
// points of its canonically composed form (case-sensitive and the same in every locale, so "Z" comes
// before "a"). Equal entries are equal here; the catalogues sort stably so they keep their load order.
class CatalogueOrder {
public:
    // For any definition with `sortOrder` and `name` (Agent, Skill).
    template <typename Definition>
    static bool less(const Definition& a, const Definition& b)
    {
        return less(a.sortOrder, a.name, b.sortOrder, b.name);
    }

    static bool less(int aSortOrder, const QString& aName, int bSortOrder, const QString& bName);
};
