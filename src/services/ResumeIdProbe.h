#pragma once

#include "CLIProviderType.h"
#include "SessionTable.h"
#include "RuntimeClock.h"

#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>
#include <QUuid>

#include <chrono>
#include <functional>
#include <optional>

class AgentProcess;

// Learns the agent tool's own conversation identifier of each session, which a resume or fork needs:
// from the line the tool prints, from its transcript files (searched after each probe delay) and at
// the child's exit. It works on the process manager's session table and writes what it finds into
// the session's record.
class ResumeIdProbe : public QObject {
    Q_OBJECT
public:
    // The waits of the transcript probe, one search after each.
    static constexpr std::chrono::milliseconds probeDelays[] = {std::chrono::seconds(3), std::chrono::seconds(15),
                                                                std::chrono::seconds(60)};
    // How long after the child's start a transcript may appear and still be the session's.
    static constexpr std::chrono::seconds transcriptMaxDelay {120};

    // `sessions` belongs to the owner and outlives the probe.
    ResumeIdProbe(SessionTable& sessions, RuntimeClock& clock, QObject* parent = nullptr);

    // An identifier was found while the session ran; set by the owner.
    std::function<void(const QUuid& sessionId, const QString& resumeId)> onDetected;

    // Searches the tool's transcripts after each probe delay until the identifier is known; a claude
    // session without a folder (empty) runs in the home folder and is looked for there.
    void start(const QUuid& sessionId, CLIProviderType provider, const QString& workingDirectory,
               const QDateTime& startTime);
    // The session's terminal showed a resume line: reads the identifier from its text.
    void readFromTerminal(const QUuid& sessionId);
    // The session's child ended with `terminalText` on screen (none when unreadable).
    void learnAtExit(const QUuid& sessionId, AgentProcess* process, const std::optional<QString>& terminalText);

private:
    AgentProcess* record(const QUuid& sessionId) const;
    void probe(const QUuid& sessionId, CLIProviderType provider, const std::optional<QString>& workingDirectory,
               const QDateTime& startTime, int attempt);
    // The resume identifiers that the other sessions' records hold.
    QSet<QString> claimedResumeIds(const QUuid& excludingSessionId) const;

    SessionTable& m_sessions;
    RuntimeClock& m_clock;
};
