#pragma once

#include "AgentMemory.h"

#include <QList>

// The order in which the memory card lists an agent's memories: pinned ones first, then the most
// recently updated; memories equal on both keep the order they came in.
namespace MemoryDisplayOrder {

QList<AgentMemory> sorted(QList<AgentMemory> memories);

}  // namespace MemoryDisplayOrder
