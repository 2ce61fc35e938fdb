/*
 * Sorts the list it receives by value, so the caller's own list keeps its order.
 */
#include "MemoryDisplayOrder.h"

#include <algorithm>

namespace MemoryDisplayOrder {

QList<AgentMemory> sorted(QList<AgentMemory> memories)
{
    std::stable_sort(memories.begin(), memories.end(), [](const AgentMemory& left, const AgentMemory& right) {
        // Dates decide only between two pinned or two unpinned memories.
        if (left.pinned != right.pinned)
            return left.pinned;
        return left.updatedAt > right.updatedAt;
    });
    return memories;
}

}  // namespace MemoryDisplayOrder
