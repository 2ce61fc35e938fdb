#pragma once

#include "AgentSession.h"
#include "SessionHistoryReader.h"
#include "SessionHistoryWriter.h"
#include "SessionRecord.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QUuid>

#include <chrono>
#include <optional>

// The history of the agent-tool sessions Brindlow has started, newest first, kept in the history file
// (see SessionHistoryFile): the list lives here, and every change is handed at once to a writer that
// saves it off the GUI thread (see SessionHistoryWriter). Operations that take an id act on the
// first record with it, unless they say otherwise.
class SessionHistoryService : public SessionHistoryReader {
    Q_OBJECT

public:
    // A save keeps only this many records, the newest.
    static constexpr int kMaximumRecords = 500;
    // How long after its start a never-finalised session may have created its transcript.
    static constexpr std::chrono::seconds kTranscriptMaxDelay {120};

    explicit SessionHistoryService(QObject* parent = nullptr);

    const QList<SessionRecord>& records() const override { return m_records; }

    // Reads the history file (else its backup), once at start. Records of sessions that were never
    // finalised (Brindlow ended first) get their start as end time and, when they have none, the
    // resume identifier of the transcript their tool created closest to their start; the file is then
    // written once. When neither file can be read the history stays as it is, nothing is written and,
    // when a file was there, fileProblem() tells why.
    void load();
    // Inserts a record for a session that has just started, at the front.
    void recordSessionStart(const AgentSession& session);
    // Fills the end time (`endedAt`, the app's clock's now), exit status, resume identifier and, from the terminal's text, the first
    // prompt where they are still empty; a value already there is never replaced. Nothing happens for an
    // unknown session.
    void finalizeSession(const QUuid& sessionId, std::optional<int> exitCode, const std::optional<QString>& resumeId,
                         const std::optional<QString>& terminalText, const QDateTime& endedAt);
    // Stores the resume identifier learnt while the session runs, when the record has none yet. The
    // session has not ended: its end time is left for its finalisation.
    void recordResumeId(const QUuid& sessionId, const QString& resumeId);
    // Keeps the first 120 characters of the trimmed prompt, when the record has no first prompt yet.
    void setInitialPrompt(const QUuid& sessionId, const QString& prompt);
    void clearResumeId(const QUuid& sessionId);
    void markMemoryExtracted(const QUuid& sessionId);
    QList<SessionRecord> allRecords(const std::optional<QString>& projectPath, const std::optional<QString>& agentName,
                                    bool resumableOnly, const QSet<QUuid>& excludingIds) const override;
    // Removes every record with the id.
    void deleteRecord(const QUuid& id);
    void deleteAllRecords();
    // Blocks until every change so far is in the file and a failure to write it was reported.
    void waitForWrites() { m_writer.waitForWrites(); }

signals:
    // The history file could not be read or written; the message names it, says why and what to do.
    void fileProblem(const QString& message);

private:
    SessionRecord* recordWithId(const QUuid& sessionId);
    // Gives never-finalised records their end and, where it can be found, their resume identifier;
    // true when there was any.
    bool repairUnfinishedRecords();
    // Cuts the list to the newest kMaximumRecords, writes it and announces the change.
    void commit();

    QList<SessionRecord> m_records;
    SessionHistoryWriter m_writer;
};
