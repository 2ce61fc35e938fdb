#pragma once

#include "SessionTable.h"
#include "RuntimeClock.h"
#include "SessionTurn.h"

#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <chrono>
#include <functional>
#include <optional>

class AgentProcess;
class AgentProcessStatus;

// Moves the sessions' turns (SessionTurn) on their output, the prompts submitted into them and the
// status hooks their tools report, and runs the 1 s idle check while some turn is open, so that idle
// sessions cost no wake-ups. It works on the process manager's session table and announces each turn
// field that changed.
class SessionTurnTracker : public QObject {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds idleCheckInterval {1000};

    // `sessions` and `viewingSessionIds` belong to the owner and outlive the tracker.
    SessionTurnTracker(SessionTable& sessions, const QSet<QUuid>& viewingSessionIds,
                       RuntimeClock& clock, QObject* parent = nullptr);

    // A turn ended with this status; set by the owner.
    std::function<void(const QUuid& sessionId, const AgentProcessStatus& status)> onTurnEnded;

    // The session's child started (or started again) at `startTime`.
    void sessionStarted(const QUuid& sessionId, AgentProcess* record, const QDateTime& startTime);
    // Output arrived: its time is stamped at once (it comes with every chunk); a turn it opens again is
    // a later task.
    void outputReceived(const QUuid& sessionId);
    void promptSubmitted(const QUuid& sessionId, const std::optional<QString>& promptText);
    void applyStatusHook(const QUuid& sessionId, const QString& event, const std::optional<QString>& notificationType,
                         const std::optional<QStringList>& backgroundTasks);
    // The session's child stopped or ended.
    void sessionStopped(const QUuid& sessionId);
    // The session was forgotten with this turn: the fields it held are announced.
    void sessionForgotten(const SessionTurn& turn);

    bool isIdleTimerActive() const { return m_idleTimerActive; }

signals:
    void lastDataReceivedChanged();
    void expectingResponseChanged();
    void lastInteractionChanged();
    void lastUserPromptChanged();
    void hookReportedChanged();
    void idleTimerChanged();

private:
    Session* session(const QUuid& sessionId);
    void resumeTurnOnOutput(const QUuid& sessionId);
    // Announces the turn fields an event set and does what its effect asks: the idle check for an open
    // turn; the owner's report and the unread mark (for a session no pane shows) for an ended one.
    void applyTurnChange(const QUuid& sessionId, AgentProcess* record, const SessionTurn::Change& change);
    void announceTurnFields(SessionTurn::Fields fields);
    void startIdleTimer();
    void scheduleIdleCheck(quint64 generation);
    void checkIdleSessions();
    // Sessions the idle check can change: running a turn, with output (or a prompt) to time it by.
    bool hasOpenTurn() const;

    SessionTable& m_sessions;
    const QSet<QUuid>& m_viewingSessionIds;
    RuntimeClock& m_clock;
    bool m_idleTimerActive = false;
    quint64 m_idleTimerGeneration = 0;
};
