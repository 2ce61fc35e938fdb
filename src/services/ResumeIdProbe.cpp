/*
 * Finds a session's resume identifier by three routes: the terminal's text, delayed transcript
 * searches, and a last attempt when the child ends. Each route first checks the session's process
 * record and gives up if an identifier is already there, so the first one found stays. The two
 * routes used while the session runs also call onDetected; the one at exit only fills the record.
 * Transcript searches are given the identifiers other sessions hold.
 */
#include "ResumeIdProbe.h"

#include "AgentProcess.h"
#include "Logger.h"
#include "ResumeIdentifier.h"
#include "SessionTerminal.h"
#include "TranscriptLocator.h"
#include "UuidText.h"

#include <QDebug>
#include <QDir>

#include <iterator>

namespace {

// The log text in learnAtExit spells out this number, so the two have to change together.
constexpr int kExitTextTailLength = 500;

const Logger& resumeLog()
{
    static const Logger log(QStringLiteral("ResumeID"));
    return log;
}

// Every provider other than Codex is named claude here.
QString providerName(CLIProviderType provider)
{
    return provider == CLIProviderType::Codex ? QStringLiteral("codex") : QStringLiteral("claude");
}

}  // namespace

ResumeIdProbe::ResumeIdProbe(SessionTable& sessions, RuntimeClock& clock, QObject* parent)
    : QObject(parent), m_sessions(sessions), m_clock(clock)
{
}

// Null stands both for a session missing from the table and for one without a process, so callers
// need only one check.
AgentProcess* ResumeIdProbe::record(const QUuid& sessionId) const
{
    const Session* found = m_sessions.find(sessionId);
    return found ? found->process() : nullptr;
}

void ResumeIdProbe::readFromTerminal(const QUuid& sessionId)
{
    AgentProcess* process = record(sessionId);
    // A resume line that shows up again changes nothing and does not call onDetected a second
    // time.
    if (!process || process->claudeResumeId())
        return;
    const Session* found = m_sessions.find(sessionId);
    SessionTerminal* terminal = found ? found->terminal() : nullptr;
    const std::optional<QString> text = terminal ? terminal->terminalText() : std::nullopt;
    if (!text)
        return;
    const std::optional<QString> resumeId = ResumeIdentifier::extract(*text);
    if (!resumeId)
        return;
    // The record is filled before onDetected runs, so the callback already finds the identifier
    // there.
    process->setClaudeResumeId(resumeId);
    resumeLog().info(
        QStringLiteral("経路1 tryExtractResumeId: %1 for %2").arg(*resumeId, UuidText::format(sessionId)));
    if (onDetected)
        onDetected(sessionId, *resumeId);
}

void ResumeIdProbe::start(const QUuid& sessionId, CLIProviderType provider, const QString& workingDirectory,
                          const QDateTime& startTime)
{
    probe(sessionId, provider, workingDirectory.isEmpty() ? QDir::homePath() : workingDirectory, startTime, 0);
}

// Runs one search and, if it finds nothing, schedules the next by calling itself with attempt + 1.
// Each wait begins after the previous search, so the delays add up: searches come about 3, 18 and
// 78 seconds after start().
void ResumeIdProbe::probe(const QUuid& sessionId, CLIProviderType provider,
                          const std::optional<QString>& workingDirectory, const QDateTime& startTime, int attempt)
{
    // The parameters are references that may be gone when the timer fires, so the lambda captures
    // copies of what they refer to.
    m_clock.runAfter(probeDelays[attempt], this, [=, this] {
        // The record is looked up again after the wait, because the session may have left the
        // table or learned its identifier from the terminal meanwhile. Either case ends the chain
        // of searches.
        AgentProcess* process = record(sessionId);
        if (!process || process->claudeResumeId())
            return;
        const bool codex = provider == CLIProviderType::Codex;
        if (!codex && !workingDirectory)
            return;
        // Codex sessions are searched for by start time alone, claude sessions by folder as well.
        // The claimed identifiers are collected at the moment of each search, so they include what
        // other sessions learned during the wait.
        const std::optional<QString> found =
            codex ? TranscriptLocator::findCodexSessionId(startTime, transcriptMaxDelay, claimedResumeIds(sessionId))
                  : TranscriptLocator::findClaudeSessionId(*workingDirectory, startTime, transcriptMaxDelay,
                                                           claimedResumeIds(sessionId));
        if (found) {
            process->setClaudeResumeId(found);
            resumeLog().info((codex ? QStringLiteral("Codex probe found: %1 for %2")
                                    : QStringLiteral("経路2 probe found: %1 for %2"))
                                 .arg(*found, UuidText::format(sessionId)));
            if (onDetected)
                onDetected(sessionId, *found);
            return;
        }
        // With three delays, attempts 0 and 1 schedule a successor; after attempt 2 the test is 3
        // < 3 and the search ends. Only Codex logs that end.
        if (attempt + 1 < int(std::size(probeDelays)))
            probe(sessionId, provider, workingDirectory, startTime, attempt + 1);
        else if (codex)
            resumeLog().info(QStringLiteral("Codex probe exhausted — no session file found for ")
                             + UuidText::format(sessionId));
    });
}

// The session's own identifier is left out, and sessions without a process or an identifier add
// nothing.
QSet<QString> ResumeIdProbe::claimedResumeIds(const QUuid& excludingSessionId) const
{
    QSet<QString> claimed;
    m_sessions.forEach([&claimed, &excludingSessionId](const QUuid& sessionId, const Session& session) {
        if (sessionId != excludingSessionId && session.process() && session.process()->claudeResumeId())
            claimed.insert(*session.process()->claudeResumeId());
    });
    return claimed;
}

void ResumeIdProbe::learnAtExit(const QUuid& sessionId, AgentProcess* process,
                                const std::optional<QString>& terminalText)
{
    const QString session = UuidText::format(sessionId);
    if (terminalText) {
        resumeLog().info(QStringLiteral("経路3 terminal output (last 500 chars) for %1 [provider=%2]:")
                             .arg(session, providerName(process->cliProviderType())));
        // Text shorter than the limit is logged whole.
        qInfo().noquote() << terminalText->right(kExitTextTailLength);
    } else {
        resumeLog().info(QStringLiteral("経路3 terminal output: nil for ") + session);
    }
    // Without terminal text no search is made for either provider. The log line tells the two
    // reasons for stopping apart: it shows the identifier already held, or nil.
    if (!terminalText || process->claudeResumeId()) {
        resumeLog().info(QStringLiteral("経路3 handleProcessTerminated: already set=%1 for %2")
                             .arg(process->claudeResumeId().value_or(QStringLiteral("nil")), session));
        return;
    }
    std::optional<QString> found;
    // Codex is looked up in its transcript files from the process's start time; for other
    // providers the identifier is taken from the final terminal text.
    if (process->cliProviderType() == CLIProviderType::Codex) {
        found = TranscriptLocator::findCodexSessionId(process->startedAt(), transcriptMaxDelay,
                                                      claimedResumeIds(sessionId));
        resumeLog().info(QStringLiteral("経路3 handleProcessTerminated (codex filesystem): %1 for %2")
                             .arg(found.value_or(QStringLiteral("nil")), session));
    } else {
        found = ResumeIdentifier::extract(*terminalText);
        resumeLog().info(QStringLiteral("経路3 handleProcessTerminated (claude): %1 for %2")
                             .arg(found.value_or(QStringLiteral("nil")), session));
    }
    // A search without a result leaves the record untouched.
    if (found)
        process->setClaudeResumeId(found);
}
