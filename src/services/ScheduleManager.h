#pragma once

#include "RuntimeClock.h"
#include "ScheduleExecution.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <functional>
#include <memory>
#include <optional>

// Runs the local schedules: a periodic check starts the sessions of due schedules through onExecute and
// types each schedule's prompt into its session through onSendPrompt when the session first waits for
// input. No schedule file is read yet, so no schedule is ever due.
class ScheduleManager : public QObject {
    Q_OBJECT

public:
    // (agent name, agent file path, prompt, schedule id) to the new session's id, or none.
    using ExecuteHandler = std::function<std::optional<QUuid>(const QString& agentName,
                                                              const std::optional<QString>& agentFilePath,
                                                              const QString& prompt, const QUuid& scheduleId)>;
    using SendPromptHandler = std::function<void(const QUuid& sessionId, const QString& text)>;

    static constexpr std::chrono::milliseconds kCheckInterval {60000};
    // How long after launch the catch-up check runs.
    static constexpr std::chrono::milliseconds kCatchUpDelay {2000};

    explicit ScheduleManager(RuntimeClock& clock, QObject* parent = nullptr);

    // `schedule_history.json` in the app support folder, read only up to this size.
    static QString historyPath();
    static constexpr qint64 kMaxHistoryBytes = 16 * 1024 * 1024;

    // Reads the user's schedules and then each project's, replacing the schedules.
    void loadSchedules(const QStringList& projectPaths);

    const QList<ScheduleExecution>& executionHistory() const { return m_executionHistory; }
    void setExecutionHistory(const QList<ScheduleExecution>& history);

    // Starts the repeating check and runs one check at once; nothing when the timer already exists.
    void startCheckTimer();
    bool isCheckTimerRunning() const { return m_checkTimer->isActive(); }
    // The due-schedule check run as a catch-up after launch.
    void executeMissedSchedules();

    // Types a prompt still waiting for this session, followed by a carriage return, once.
    void handleSessionBecameIdle(const QUuid& sessionId);
    // Drops a prompt still waiting for the session; its schedule's concurrency slot becomes free.
    void handleSessionTerminated(const QUuid& sessionId);

    ExecuteHandler onExecute;
    SendPromptHandler onSendPrompt;

signals:
    void executionHistoryChanged();
    void checkCompleted(bool isCatchUp);

private:
    void checkDueSchedules(bool isCatchUp);

    QList<ScheduleExecution> m_executionHistory;
    QHash<QUuid, QString> m_pendingPrompts;
    std::unique_ptr<RuntimeTimer> m_checkTimer;
};
