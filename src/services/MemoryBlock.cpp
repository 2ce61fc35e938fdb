/*
 * Picks the memories for a session and renders them as one text block. Selection splits the input
 * into pinned, feedback and the rest, and only the rest competes for the slots the first two
 * leave. Rendering then keeps whatever order it is given.
 */
#include "MemoryBlock.h"

#include "UuidText.h"

#include <QSet>

#include <algorithm>

namespace MemoryBlock {

QList<AgentMemory> select(const QList<AgentMemory>& memories, int limit, const std::optional<Search>& search)
{
    QList<AgentMemory> pinned;
    QList<AgentMemory> feedback;
    QList<AgentMemory> candidates;
    for (const AgentMemory& memory : memories) {
        if (memory.pinned)
            pinned << memory;
        else if (memory.type == AgentMemoryType::Feedback)
            feedback << memory;
        else
            candidates << memory;
    }
    QList<AgentMemory> chosen = pinned + feedback;
    // Pinned and feedback entries may outnumber the limit: with a limit of 5 and 7 of them the
    // difference is -2, which counts as no free slot.
    const int freeSlots = std::max(0, limit - static_cast<int>(chosen.size()));
    if (freeSlots >= candidates.size())
        return chosen + candidates;
    if (!search)
        return chosen + candidates.mid(0, freeSlots);

    const QStringList foundIds = (*search)(freeSlots);
    // The search only marks candidates: the loop keeps their given order, not the search's
    // ranking, and found ids of pinned or feedback memories match nothing here.
    const QSet<QString> found(foundIds.begin(), foundIds.end());
    QList<AgentMemory> selected;
    QList<AgentMemory> others;
    for (const AgentMemory& memory : candidates)
        (found.contains(UuidText::format(memory.id)) ? selected : others) << memory;
    // With 6 free slots and 4 ids found, one of them pinned, 3 candidates are selected and the
    // first 3 others fill up.
    const int topUp = std::max(0, freeSlots - static_cast<int>(selected.size()));
    return chosen + selected + others.mid(0, topUp);
}

QString text(const QList<AgentMemory>& memories)
{
    QStringList lines {
        QStringLiteral("<agent-memory>"),
        QString(),
        QStringLiteral("## Past Memories"),
        QStringLiteral("Below are memories accumulated from this agent's previous sessions."),
        QStringLiteral("Use these as reference while working on the current task."),
        QStringLiteral("If existing memories are outdated or incorrect, prioritize the current situation rather "
                       "than blindly following them."),
        QString(),
    };
    for (const AgentMemory& memory : memories)
        lines << QStringLiteral("### %1: %2").arg(toRaw(memory.type), memory.description) << memory.content << QString();
    lines << QStringLiteral("</agent-memory>");
    return lines.join(QLatin1Char('\n'));
}

}  // namespace MemoryBlock
