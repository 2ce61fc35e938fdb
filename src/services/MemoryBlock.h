#pragma once

#include "AgentMemory.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// Which memories go into a new session's system prompt, and the text they go in as.
namespace MemoryBlock {

// The ids (upper-case text) of the memories most relevant to the session, for that many free slots;
// empty when nothing is found or the search fails.
using Search = std::function<QStringList(int freeSlots)>;

// Pinned memories, then unpinned feedback, always, even beyond the limit; the free slots that are
// left go to the other memories: all of them when they fit, else those the search finds and then the
// first others, in the given order. Without a search, the first others.
QList<AgentMemory> select(const QList<AgentMemory>& memories, int limit, const std::optional<Search>& search);

// The <agent-memory> block holding the memories, each headed by its type and description.
QString text(const QList<AgentMemory>& memories);

}  // namespace MemoryBlock
