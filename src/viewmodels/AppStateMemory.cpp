/*
 * Mines ended agent sessions for memories: one path starts when a session ends, the other goes
 * through the history for recent sessions not yet marked. Both find the agent, make sure its
 * memory folder exists, pack a MemoryExtractionJob and post the rest to the event loop. The posted
 * step chooses a text source and hands a closure to m_memoryExtractionQueue, together with a
 * callback that marks the session as extracted. That callback leaves the history alone once the
 * queue is closed, which is how interrupted work stays available to the pending path.
 */
#include "AppState.h"
#include "SessionTabsState.h"

#include "AgentMemoryService.h"
#include "AgentProcess.h"
#include "AgentProcessManager.h"
#include "Logger.h"
#include "MemoryExtractionJob.h"
#include "MemoryExtractionLog.h"
#include "MemoryExtractionQueue.h"
#include "MemoryExtractionSettings.h"
#include "MemoryExtractor.h"
#include "MemoryDatabase.h"
#include "MemoryState.h"
#include "SessionHistoryService.h"
#include "Catalogues.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

namespace {

// Sessions that ended longer ago than this are not mined for memories at start.
constexpr std::chrono::seconds kPendingExtractionWindow {86400};
const QString kEmDash = QString(QChar(0x2014));

const Logger kMemoryLog(QStringLiteral("Memory"));

std::optional<QString> nonEmpty(const QString& text)
{
    // Empty text becomes nullopt, so later steps have one test for a missing value instead of two.
    return text.isEmpty() ? std::nullopt : std::optional<QString>(text);
}

// The result points into the given list, so it holds only while that list is neither changed nor
// destroyed. Copy the agent before posting work that needs it.
const Agent* agentWithFilePath(const QList<Agent>& agents, const QString& filePath)
{
    const auto found = std::find_if(agents.begin(), agents.end(),
                                    [&filePath](const Agent& agent) { return agent.filePath == filePath; });
    return found == agents.end() ? nullptr : &*found;
}

// The agent's memory folder, created when it can be; the extractor copes with a missing one.
void ensureMemoryFolder(const Agent& agent)
{
    const QString folder = agent.memoryDirectory(agent.memoryStorage);
    // mkpath also succeeds for a folder that exists, so this can run before each extraction. Its
    // result is ignored.
    if (!folder.isEmpty())
        QDir().mkpath(folder);
}

}  // namespace

// Looks for the agent's file path in the active tabs, then in the history, then through the
// session's process. The given agentId counts only when none of the three yields a path.
std::optional<Agent> AppState::memoryAgentOfSession(const QUuid& sessionId, const std::optional<QUuid>& agentId) const
{
    std::optional<QString> filePath;
    for (const AgentSession& session : m_sessionTabs->activeSessions()) {
        // A matching tab without a file path does not end the search, since the history record may
        // still have one.
        if (session.id == sessionId && session.agentFilePath) {
            filePath = session.agentFilePath;
            break;
        }
    }
    if (!filePath) {
        for (const SessionRecord& record : m_sessionHistoryService->records()) {
            if (record.id == sessionId && record.agentFilePath) {
                filePath = record.agentFilePath;
                break;
            }
        }
    }
    if (!filePath) {
        if (const AgentProcess* process = m_processManager->process(sessionId)) {
            for (const Agent& agent : catalogues().agents()) {
                if (agent.id == process->agentId()) {
                    // An agent with an empty file path leaves filePath unset, so the lookup by
                    // agentId below still gets its turn.
                    filePath = nonEmpty(agent.filePath);
                    break;
                }
            }
        }
    }
    if (filePath) {
        // A file renamed while the session ran names no agent: its id is not tried then.
        const Agent* agent = agentWithFilePath(catalogues().agents(), *filePath);
        return agent ? std::optional<Agent>(*agent) : std::nullopt;
    }
    if (!agentId)
        return std::nullopt;
    const auto found = std::find_if(catalogues().agents().begin(), catalogues().agents().end(),
                                    [&agentId](const Agent& agent) { return agent.id == *agentId; });
    return found == catalogues().agents().end() ? std::nullopt : std::optional<Agent>(*found);
}

void AppState::closeMemoryExtraction()
{
    // From here on startMemoryExtraction returns at once, and the completion callbacks no longer
    // mark sessions as extracted.
    m_memoryExtractionQueue->close();
    // The app ends once the workers are done, which a wait for another program's lock would hold back.
    MemoryDatabase::setLockWaitsAbandoned(true);
}

// The resume id is read from the process here, not in the posted step, so call this while
// m_processManager still knows the session. Without a process the job has no resume id and can
// only use terminalText.
void AppState::startMemoryExtraction(const QUuid& sessionId, const std::optional<QString>& terminalText,
                                     const std::optional<QUuid>& agentId)
{
    if (m_memoryExtractionQueue->isClosed())
        return;
    const std::optional<Agent> agent = memoryAgentOfSession(sessionId, agentId);
    // Nothing is marked here when memory is off. The pending path settles such a session later if
    // it still falls within the window.
    if (!agent || !agent->memoryEnabled)
        return;
    ensureMemoryFolder(*agent);
    const AgentProcess* process = m_processManager->process(sessionId);
    // The job owns copies of the agent and the texts, so the posted call does not depend on the
    // catalogue or the process staying as they are.
    const MemoryExtractionJob job {sessionId, process ? process->claudeResumeId() : std::nullopt,
                                   nonEmpty(agent->effectiveDirectory()), *agent, terminalText};
    // Set before posting, so the session counts as extracting while the job waits. Each branch of
    // runMemoryExtraction must lead to finishMemoryExtraction, which clears it.
    m_memory->setExtracting(sessionId, true);
    QMetaObject::invokeMethod(this, [this, job] { runMemoryExtraction(job); }, Qt::QueuedConnection);
}

// Prefers the transcript file found through the resume id, then non-empty terminal text, and
// otherwise only logs and finishes. Provider and model are read once, so the log entry and the
// queued work agree even if the settings change in between.
void AppState::runMemoryExtraction(const MemoryExtractionJob& job)
{
    const CLIProviderType provider = MemoryExtractionSettings::provider();
    const AgentModel model = MemoryExtractionSettings::model(provider);
    const QString via = MemoryExtractionSettings::describe(provider, model);
    const QString& name = job.agent.name;
    const QString resumeText = job.resumeId.value_or(QStringLiteral("nil"));
    const std::optional<QString> transcript =
        job.resumeId ? MemoryExtractor::resolveTranscriptPath(*job.resumeId, job.workingDirectory) : std::nullopt;
    const QUuid sessionId = job.sessionId;
    // Captures the id by value, because job is a reference that ends with the posted call while
    // this callback runs later.
    const auto finish = [this, sessionId] { finishMemoryExtraction(sessionId); };

    if (transcript) {
        const QString fileName = QFileInfo(*transcript).fileName();
        kMemoryLog.info(QStringLiteral("onSessionTerminated: using JSONL transcript for %1 (%2) via %3").arg(name, fileName, via));
        MemoryExtractionLog::shared().log(QStringLiteral("[%1] Session ended %2 extracting from JSONL %3 via %4")
                                     .arg(name, kEmDash, fileName, via));
        // Path and job are captured by value for the same reason: the closure may run after this
        // function has returned.
        m_memoryExtractionQueue->run(
            [path = *transcript, job, provider, model](MemoryExtraction& extraction) {
                extraction.extractFromTranscript(path, job.agent.name, job.agent, provider, model);
            },
            this, finish);
    } else if (job.terminalText && !job.terminalText->isEmpty()) {
        kMemoryLog.info(QStringLiteral("onSessionTerminated: JSONL not found, falling back to terminal text for %1 via %2")
                            .arg(name, via));
        MemoryExtractionLog::shared().log(QStringLiteral("WARN: [%1] Session ended %2 JSONL not found (resumeId: %3), falling "
                                                "back to terminal text via %4")
                                     .arg(name, kEmDash, resumeText, via));
        m_memoryExtractionQueue->run(
            [job, provider, model](MemoryExtraction& extraction) {
                extraction.extractFromTerminalText(*job.terminalText, job.agent.name, job.agent, provider, model);
            },
            this, finish);
    } else {
        kMemoryLog.info(QStringLiteral("onSessionTerminated: no transcript or terminal text for ") + name);
        MemoryExtractionLog::shared().log(QStringLiteral("ERROR: [%1] Session ended %2 no transcript and no terminal text, "
                                                "nothing to extract (resumeId: %3)")
                                     .arg(name, kEmDash, resumeText));
        // A session with nothing to read is finished too, so its extracting flag is cleared and
        // the pending path does not take it up again.
        QMetaObject::invokeMethod(this, finish, Qt::QueuedConnection);
    }
}

void AppState::finishMemoryExtraction(const QUuid& sessionId)
{
    // Cleared even when the queue is closed; only the mark in the history depends on the queue
    // being open.
    m_memory->setExtracting(sessionId, false);
    // An extraction cut short by quitting is left for the next start.
    if (!m_memoryExtractionQueue->isClosed())
        m_sessionHistoryService->markMemoryExtracted(sessionId);
}

void AppState::syncMemoriesToDatabase()
{
    m_memory->syncDatabases(catalogues().agents());
}

void AppState::processPendingMemoryExtractions()
{
    // With a window of 86400 seconds and a start at 10:00, a session that ended at 10:01 the day
    // before is taken, while one that ended at exactly 10:00 is not, as the comparison is strict.
    const QDateTime cutoff = m_clock.now().addSecs(-kPendingExtractionWindow.count());
    // Records are copied out first, because the second loop marks sessions in the same history
    // that the first loop walks.
    QList<SessionRecord> pending;
    for (const SessionRecord& record : m_sessionHistoryService->records()) {
        // A missing memoryExtracted counts as not extracted. Records without an end time or a
        // resume id are passed over and stay unmarked.
        if (record.endedAt && *record.endedAt > cutoff && record.claudeResumeId && !record.memoryExtracted.value_or(false))
            pending << record;
    }
    if (pending.isEmpty())
        return;
    kMemoryLog.info(QStringLiteral("Found %1 session(s) pending memory extraction").arg(pending.size()));
    for (const SessionRecord& record : pending) {
        // Only the file path identifies the agent here; there is no fallback to an id as in
        // memoryAgentOfSession.
        const Agent* agent = record.agentFilePath ? agentWithFilePath(catalogues().agents(), *record.agentFilePath) : nullptr;
        if (!agent || !agent->memoryEnabled) {
            // Marked although nothing was extracted, so later starts skip it. Turning memory on
            // afterwards does not bring this session back.
            m_sessionHistoryService->markMemoryExtracted(record.id);
            continue;
        }
        ensureMemoryFolder(*agent);
        // No terminal text is passed for a past session, which leaves the transcript as the only
        // source.
        const MemoryExtractionJob job {record.id, record.claudeResumeId, nonEmpty(agent->effectiveDirectory()), *agent,
                                       std::nullopt};
        QMetaObject::invokeMethod(this, [this, job] { runPendingMemoryExtraction(job); }, Qt::QueuedConnection);
    }
}

void AppState::runPendingMemoryExtraction(const MemoryExtractionJob& job)
{
    const CLIProviderType provider = MemoryExtractionSettings::provider();
    const AgentModel model = MemoryExtractionSettings::model(provider);
    const QString via = MemoryExtractionSettings::describe(provider, model);
    const QString& name = job.agent.name;
    // Dereferenced without a test: processPendingMemoryExtractions only posts jobs whose record
    // has a resume id. Another caller must keep to that.
    const QString& resumeId = *job.resumeId;
    const QUuid sessionId = job.sessionId;
    // Unlike finishMemoryExtraction this clears no extracting flag, because the pending path never
    // sets one.
    const auto mark = [this, sessionId] {
        if (!m_memoryExtractionQueue->isClosed())
            m_sessionHistoryService->markMemoryExtracted(sessionId);
    };

    const std::optional<QString> transcript = MemoryExtractor::resolveTranscriptPath(resumeId, job.workingDirectory);
    if (!transcript) {
        kMemoryLog.info(QStringLiteral("Pending extraction: JSONL not found for %1 (resumeId: %2)").arg(name, resumeId));
        MemoryExtractionLog::shared().log(QStringLiteral("WARN: [%1] Pending extraction at launch %2 JSONL not found (resumeId: "
                                                "%3), skipping")
                                     .arg(name, kEmDash, resumeId));
        // A transcript that cannot be found is marked as done, so it is not looked for again at
        // the next start.
        QMetaObject::invokeMethod(this, mark, Qt::QueuedConnection);
        return;
    }
    const QString fileName = QFileInfo(*transcript).fileName();
    kMemoryLog.info(QStringLiteral("Pending extraction: %1 from %2 via %3").arg(name, fileName, via));
    MemoryExtractionLog::shared().log(QStringLiteral("[%1] Pending extraction at launch %2 JSONL %3 via %4")
                                 .arg(name, kEmDash, fileName, via));
    m_memoryExtractionQueue->run(
        [path = *transcript, job, provider, model](MemoryExtraction& extraction) {
            extraction.extractFromTranscript(path, job.agent.name, job.agent, provider, model);
        },
        this, mark);
}
