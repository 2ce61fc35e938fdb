/*
 * Orders the catalogue's agents by when a session last ran from each one's file. One pass over the
 * session records gathers the dates by file path, and the sort then reads them from that table.
 */
#include "AppState.h"

#include "SessionHistoryService.h"
#include "Catalogues.h"

#include <QHash>

#include <algorithm>

QList<Agent> AppState::agentsByRecentUse() const
{
    // The records are newest first, so a path's first record holds its last use.
    QHash<QString, QDateTime> lastUse;
    for (const SessionRecord& record : m_sessionHistoryService->records()) {
        if (record.agentFilePath && !lastUse.contains(*record.agentFilePath))
            lastUse.insert(*record.agentFilePath, record.startedAt);
    }
    const auto lastUseOf = [&lastUse](const Agent& agent) -> std::optional<QDateTime> {
        // An agent without a file path counts as never used.
        const auto found = agent.filePath.isEmpty() ? lastUse.constEnd() : lastUse.constFind(agent.filePath);
        return found == lastUse.constEnd() ? std::nullopt : std::optional<QDateTime>(found.value());
    };

    QList<Agent> ordered = catalogues().agents();
    // Agents without a date go after the dated ones; the stable sort keeps them, and equal dates,
    // in catalogue order.
    std::stable_sort(ordered.begin(), ordered.end(), [&lastUseOf](const Agent& a, const Agent& b) {
        const std::optional<QDateTime> aUse = lastUseOf(a);
        const std::optional<QDateTime> bUse = lastUseOf(b);
        if (aUse && bUse)
            return *aUse > *bUse;
        return aUse.has_value() && !bUse.has_value();
    });
    return ordered;
}

