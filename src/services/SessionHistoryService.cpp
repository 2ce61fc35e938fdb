/*
 * Holds the session history in memory and keeps the file in step with it. Edits look a record up
 * by id, change it in place and end in commit(), which trims the list, passes it to the writer and
 * announces the change. load() belongs before the first recorded session: it replaces the whole
 * list with the file's records and treats those without an end time as left over from an earlier
 * run. Read and write failures both surface through fileProblem.
 */
#include "SessionHistoryService.h"

#include "Logger.h"
#include "PromptLine.h"
#include "SessionHistoryFile.h"
#include "TranscriptLocator.h"
#include "UuidText.h"

#include <QDir>

#include <algorithm>

namespace {

const Logger kResumeLog(QStringLiteral("ResumeID"));

}  // namespace

SessionHistoryService::SessionHistoryService(QObject* parent) : SessionHistoryReader(parent)
{
    connect(&m_writer, &SessionHistoryWriter::failed, this, &SessionHistoryService::fileProblem);
}

void SessionHistoryService::load()
{
    Result<std::optional<QList<SessionRecord>>> loaded = SessionHistoryFile().load();
    if (!loaded.ok()) {
        emit fileProblem(loaded.error());
        return;
    }
    // With no stored history the list stays as it is and no signal is sent.
    if (!loaded.value())
        return;
    m_records = std::move(*loaded.value());
    // commit() emits recordsChanged itself, so the signal is sent directly only when nothing was
    // repaired.
    if (repairUnfinishedRecords())
        commit();
    else
        emit recordsChanged();
}

bool SessionHistoryService::repairUnfinishedRecords()
{
    // Ids are collected in a full pass first, so the lookup for an early record also knows those
    // held by later ones; ids found below join the set for the same reason.
    QSet<QString> claimedResumeIds;
    for (const SessionRecord& record : m_records) {
        if (record.claudeResumeId)
            claimedResumeIds.insert(*record.claudeResumeId);
    }
    bool repaired = false;
    for (SessionRecord& record : m_records) {
        if (record.endedAt)
            continue;
        // The real end is unknown, so a session started at 10:00 is also given 10:00 as its end.
        // Once saved, this keeps the next load from repairing the record again.
        record.endedAt = record.startedAt;
        repaired = true;
        if (record.claudeResumeId)
            continue;
        // Looked up among the `claude` transcripts whatever the record's tool, as older records name none.
        record.claudeResumeId = TranscriptLocator::findClaudeSessionId(
            record.projectPath.value_or(QDir::homePath()), record.startedAt, kTranscriptMaxDelay,
            claimedResumeIds);
        if (record.claudeResumeId)
            claimedResumeIds.insert(*record.claudeResumeId);
    }
    return repaired;
}

void SessionHistoryService::recordSessionStart(const AgentSession& session)
{
    SessionRecord record;
    record.id = session.id;
    record.agentName = session.agentName;
    record.agentFilePath = session.agentFilePath;
    record.projectPath = session.workingDirectory.isEmpty()
        ? SessionRecord::deriveProjectPath(session.agentFilePath)
        : std::optional<QString>(session.workingDirectory);
    record.startedAt = session.startedAt;
    record.cliProviderType = session.cliProviderType;
    record.isScheduledSession = session.isScheduledSession;
    // New records go to the front because commit() cuts surplus ones from the back.
    m_records.prepend(record);
    commit();
}

// Fills only the fields that are still empty, so the first value wins and a repeated call with the
// same data saves nothing.
void SessionHistoryService::finalizeSession(const QUuid& sessionId, std::optional<int> exitCode,
                                            const std::optional<QString>& resumeId,
                                            const std::optional<QString>& terminalText, const QDateTime& endedAt)
{
    SessionRecord* record = recordWithId(sessionId);
    const QString idText = UuidText::format(sessionId);
    if (!record) {
        kResumeLog.info(QStringLiteral("finalizeSession: record not found for %1").arg(idText));
        return;
    }
    kResumeLog.info(QStringLiteral("finalizeSession: incoming=%1 existing=%2 for %3")
                        .arg(resumeId.value_or(QStringLiteral("nil")),
                             record->claudeResumeId.value_or(QStringLiteral("nil")), idText));
    bool changed = false;
    if (!record->endedAt) {
        record->endedAt = endedAt;
        changed = true;
    }
    // This tests whether a code is present, not its value, so exit code 0 is stored too.
    if (exitCode && !record->exitCode) {
        record->exitCode = exitCode;
        changed = true;
    }
    if (resumeId && !record->claudeResumeId) {
        record->claudeResumeId = resumeId;
        changed = true;
    }
    if (!record->initialPrompt && terminalText) {
        record->initialPrompt = PromptLine::firstPromptIn(*terminalText);
        // The terminal text may yield no prompt; that alone does not cause a save.
        changed = changed || record->initialPrompt;
    }
    if (changed)
        commit();
}

void SessionHistoryService::recordResumeId(const QUuid& sessionId, const QString& resumeId)
{
    SessionRecord* record = recordWithId(sessionId);
    // An id already present is kept; replacing it takes a clearResumeId() call first.
    if (!record || record->claudeResumeId)
        return;
    record->claudeResumeId = resumeId;
    commit();
}

void SessionHistoryService::setInitialPrompt(const QUuid& sessionId, const QString& prompt)
{
    SessionRecord* record = recordWithId(sessionId);
    if (!record || record->initialPrompt)
        return;
    // Trimming comes before the length cut, so leading blanks use up none of the allowed
    // characters, and a blank prompt leaves the field open for a later one.
    const QString trimmed = prompt.trimmed();
    if (trimmed.isEmpty())
        return;
    record->initialPrompt = PromptLine::firstCharacters(trimmed, PromptLine::kLongestPrompt);
    commit();
}

// Afterwards the record drops out of resumable-only listings, and recordResumeId() or
// finalizeSession() can set a new id.
void SessionHistoryService::clearResumeId(const QUuid& sessionId)
{
    SessionRecord* record = recordWithId(sessionId);
    if (!record)
        return;
    record->claudeResumeId.reset();
    commit();
}

void SessionHistoryService::markMemoryExtracted(const QUuid& sessionId)
{
    SessionRecord* record = recordWithId(sessionId);
    if (!record)
        return;
    record->memoryExtracted = true;
    commit();
}

// A record must pass all the given filters, and the stored order is kept. The project path must
// match exactly, so a record without one fails any path filter; the agent name matches on a part
// in any case, so "rev" finds "Reviewer", and an empty name filters nothing.
QList<SessionRecord> SessionHistoryService::allRecords(const std::optional<QString>& projectPath,
                                                       const std::optional<QString>& agentName, bool resumableOnly,
                                                       const QSet<QUuid>& excludingIds) const
{
    QList<SessionRecord> kept;
    for (const SessionRecord& record : m_records) {
        if (excludingIds.contains(record.id))
            continue;
        if (projectPath && record.projectPath != projectPath)
            continue;
        if (agentName && !agentName->isEmpty() && !record.agentName.contains(*agentName, Qt::CaseInsensitive))
            continue;
        if (resumableOnly && !record.claudeResumeId)
            continue;
        kept.append(record);
    }
    return kept;
}

void SessionHistoryService::deleteRecord(const QUuid& id)
{
    // A copy: `id` may belong to one of the records that the removal moves around.
    const QUuid deleted = id;
    m_records.erase(std::remove_if(m_records.begin(), m_records.end(),
                                   [&deleted](const SessionRecord& record) { return record.id == deleted; }),
                    m_records.end());
    commit();
}

void SessionHistoryService::deleteAllRecords()
{
    m_records.clear();
    commit();
}

void SessionHistoryService::commit()
{
    // Trimming before the write keeps file and memory alike; a list one over the maximum loses its
    // last record.
    if (m_records.size() > kMaximumRecords)
        m_records.erase(m_records.begin() + kMaximumRecords, m_records.end());
    m_writer.write(m_records);
    emit recordsChanged();
}

SessionRecord* SessionHistoryService::recordWithId(const QUuid& sessionId)
{
    // Looping over the non-const list detaches it from any implicitly shared copy, so edits
    // through the returned pointer stay in this list. The pointer holds only until records are
    // added or removed, so callers finish with it before commit().
    for (SessionRecord& record : m_records) {
        if (record.id == sessionId)
            return &record;
    }
    return nullptr;
}
