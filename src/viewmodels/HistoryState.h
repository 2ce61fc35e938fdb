#pragma once

#include "SessionRecord.h"

#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QUuid>

#include <optional>

class SessionHistoryService;

// The history of the agent-tool sessions, newest first, as the sidebar and the history sheet show
// it, with what the user may do to it. The records live in the history service, which writes every
// change to the history file off the GUI thread.
class HistoryState : public QObject {
    Q_OBJECT

public:
    explicit HistoryState(SessionHistoryService& service, QObject* parent = nullptr);

    const QList<SessionRecord>& records() const;
    // The records, in order, that are not among `excludingIds`, lie in `projectPath` (exactly that
    // text) when one is given, have a name containing `agentName` in any letter case when it is given
    // and not empty, and, with `resumableOnly`, have a resume identifier.
    QList<SessionRecord> filteredRecords(const std::optional<QString>& projectPath,
                                         const std::optional<QString>& agentName, bool resumableOnly,
                                         const QSet<QUuid>& excludingIds) const;
    // Removes every record with the id.
    void deleteRecord(const QUuid& id);
    // Removes every record.
    void clearHistory();

signals:
    void recordsChanged();

private:
    SessionHistoryService& m_service;
};
