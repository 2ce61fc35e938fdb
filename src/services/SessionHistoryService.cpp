#include "SessionHistoryService.h"

#include "Logger.h"
#include "UuidText.h"

#include <algorithm>

namespace {

const Logger kResumeLog(QStringLiteral("ResumeID"));
constexpr int kInitialPromptLength = 120;

}  // namespace

SessionHistoryService::SessionHistoryService(QObject* parent) : QObject(parent) {}

void SessionHistoryService::load()
{
    emit recordsChanged();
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
    m_records.prepend(record);
    emit recordsChanged();
}

void SessionHistoryService::finalizeSession(const QUuid& sessionId, std::optional<int> exitCode,
                                            const std::optional<QString>& resumeId,
                                            const std::optional<QString>& terminalText)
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
        record->endedAt = QDateTime::currentDateTime();
        changed = true;
    }
    if (exitCode && !record->exitCode) {
        record->exitCode = exitCode;
        changed = true;
    }
    if (resumeId && !record->claudeResumeId) {
        record->claudeResumeId = resumeId;
        changed = true;
    }
    Q_UNUSED(terminalText)
    if (changed)
        emit recordsChanged();
}

void SessionHistoryService::setInitialPrompt(const QUuid& sessionId, const QString& prompt)
{
    SessionRecord* record = recordWithId(sessionId);
    if (!record || record->initialPrompt)
        return;
    const QString trimmed = prompt.trimmed();
    if (trimmed.isEmpty())
        return;
    record->initialPrompt = trimmed.left(kInitialPromptLength);
    emit recordsChanged();
}

void SessionHistoryService::clearResumeId(const QUuid& sessionId)
{
    SessionRecord* record = recordWithId(sessionId);
    if (!record)
        return;
    record->claudeResumeId.reset();
    emit recordsChanged();
}

void SessionHistoryService::deleteRecord(const QUuid& id)
{
    // A copy: `id` may belong to one of the records that the removal moves around.
    const QUuid deleted = id;
    const auto kept = std::remove_if(m_records.begin(), m_records.end(),
                                     [&deleted](const SessionRecord& record) { return record.id == deleted; });
    if (kept == m_records.end())
        return;
    m_records.erase(kept, m_records.end());
    emit recordsChanged();
}

SessionRecord* SessionHistoryService::recordWithId(const QUuid& sessionId)
{
    for (SessionRecord& record : m_records) {
        if (record.id == sessionId)
            return &record;
    }
    return nullptr;
}
