#pragma once

#include "AgentSession.h"
#include "SessionRecord.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QUuid>

#include <optional>

// The history of the agent-tool sessions started in this run, newest first. The records are kept in
// memory only: load() starts from an empty history.
class SessionHistoryService : public QObject {
    Q_OBJECT

public:
    explicit SessionHistoryService(QObject* parent = nullptr);

    const QList<SessionRecord>& records() const { return m_records; }

    void load();
    // Inserts a record for a session that has just started, at the front.
    void recordSessionStart(const AgentSession& session);
    // Fills the end time (now), exit status and resume identifier where they are still empty; a value
    // already there is never replaced. The terminal text is not searched for a first prompt here.
    // Nothing happens for an unknown session.
    void finalizeSession(const QUuid& sessionId, std::optional<int> exitCode, const std::optional<QString>& resumeId,
                         const std::optional<QString>& terminalText);
    // Keeps the first 120 characters of the trimmed prompt, when the record has no first prompt yet.
    void setInitialPrompt(const QUuid& sessionId, const QString& prompt);
    void clearResumeId(const QUuid& sessionId);
    // Removes every record with the id.
    void deleteRecord(const QUuid& id);

signals:
    void recordsChanged();

private:
    SessionRecord* recordWithId(const QUuid& sessionId);

    QList<SessionRecord> m_records;
};
