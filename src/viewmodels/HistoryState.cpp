/*
 * Passes reads and removals straight on to the history service and keeps no copy of the records.
 */
#include "HistoryState.h"

#include "SessionHistoryService.h"

HistoryState::HistoryState(SessionHistoryService& service, QObject* parent) : QObject(parent), m_service(service)
{
    // One signal drives the other, so a removal is announced when the service emits
    // recordsChanged; deleteRecord() and clearHistory() emit nothing themselves.
    connect(&m_service, &SessionHistoryService::recordsChanged, this, &HistoryState::recordsChanged);
}

const QList<SessionRecord>& HistoryState::records() const
{
    return m_service.records();
}

QList<SessionRecord> HistoryState::filteredRecords(const std::optional<QString>& projectPath,
                                                   const std::optional<QString>& agentName, bool resumableOnly,
                                                   const QSet<QUuid>& excludingIds) const
{
    return m_service.allRecords(projectPath, agentName, resumableOnly, excludingIds);
}

void HistoryState::deleteRecord(const QUuid& id)
{
    m_service.deleteRecord(id);
}

void HistoryState::clearHistory()
{
    m_service.deleteAllRecords();
}
