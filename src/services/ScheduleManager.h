#pragma once

#include "AgentSchedule.h"
#include "RuntimeClock.h"
#include "ScheduleExecution.h"
#include "ScheduleReader.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <functional>
#include <memory>
#include <optional>

class ProjectScheduleTrust;
class ScheduleFileWriter;

// Keeps the local schedules and runs them. Schedules live in `~/.claude/schedules.json` (user scope)
// and in `<project>/.claude/schedules.json` (project scope); the execution history in the app support
// folder. A check every 60 s, one at start and a catch-up shortly after, start each enabled schedule
// that is due through onExecute; the schedule's prompt is typed through onSendPrompt when its session
// first waits for input. Local time is read from the clock only. A start that fails is tried again
// when the schedule next comes due (and once by the catch-up), not at every check. The files are written
// on a worker (ScheduleFileWriter): a check, a run or an edit never waits for the disk, and what one
// check changes reaches each file, and the views, once. Main thread only.
//
// A project's file arrives with the project (a cloned repository), so its entries stay bound to that
// project whatever they say, and an entry first seen there loads disabled until the user enables it.
class ScheduleManager : public ScheduleReader {
    Q_OBJECT

public:
    // Hears the new session's id, or none when none was started; may be called at once or later.
    using Started = std::function<void(const std::optional<QUuid>& sessionId)>;
    // (agent name, agent file path, prompt, schedule id, started). Must not change the schedule list.
    using ExecuteHandler = std::function<void(const QString& agentName, const std::optional<QString>& agentFilePath,
                                              const QString& prompt, const QUuid& scheduleId, Started started)>;
    using SendPromptHandler = std::function<void(const QUuid& sessionId, const QString& text)>;
    struct PendingPrompt {
        QString prompt;
        QUuid scheduleId;
    };

    static constexpr std::chrono::milliseconds kCheckInterval {60000};
    // How long after launch the catch-up check runs.
    static constexpr std::chrono::milliseconds kCatchUpDelay {2000};
    static constexpr int kMaxHistory = 100;
    static inline const QString kFailedToStart = QStringLiteral("Failed to start session");
    static inline const QString kConcurrencyLimitReached = QStringLiteral("Concurrency limit reached");

    explicit ScheduleManager(RuntimeClock& clock, QObject* parent = nullptr);
    ~ScheduleManager() override;

    static QString userSchedulesPath();
    static QString projectSchedulesPath(const QString& projectPath);
    // `schedule_history.json` in the app support folder.
    static QString historyPath();
    // Whether the path is a schedules file, or one of the names it passes through on a write or is kept
    // aside as.
    static bool isSchedulesFileEntry(const QString& path);

    // Loads the user's schedules, then each project's in the given order, and the history. A file that
    // cannot be read or decoded adds nothing (the reason is logged; a refused file is told through
    // fileProblem).
    void load(const QStringList& projectPaths);
    // The same, read on the writer's worker: the lists change when the files have been read. Checks
    // asked for meanwhile (startCheckTimer(), executeMissedSchedules()) wait for them.
    void loadInBackground(const QStringList& projectPaths);
    // load(), then startCheckTimer().
    void start(const QStringList& projectPaths);

    const QList<AgentSchedule>& schedules() const override { return m_schedules; }
    std::optional<AgentSchedule> schedule(const QUuid& id) const override;
    QList<AgentSchedule> schedulesForAgent(const QString& name) const override;
    const QList<ScheduleExecution>& executionHistory() const override { return m_executionHistory; }
    QList<ScheduleExecution> executionsOf(const QUuid& scheduleId, int limit) const override;
    int liveSessionCount(const QUuid& scheduleId) const override
    {
        return int(m_scheduledSessionIds.value(scheduleId).size());
    }
    const QHash<QUuid, PendingPrompt>& pendingPrompts() const { return m_pendingPrompts; }

    // Appends and saves to the schedule's file.
    void addSchedule(const AgentSchedule& schedule);
    // Replaces the schedule of the same id and saves, moving it between files when its file changed;
    // nothing when no schedule has the id.
    void updateSchedule(const AgentSchedule& schedule);
    // Removes it from memory and its file; a file that does not decode is left alone.
    void deleteSchedule(const AgentSchedule& schedule);
    // Puts `fromId` just before `toId` and rewrites the schedules files; nothing for an unknown id or
    // the same one.
    void moveSchedule(const QUuid& fromId, const QUuid& toId);
    // Runs the stored schedule now, enabled or not, within its concurrency limit.
    void runNow(const QUuid& scheduleId);

    // Starts the repeating check and runs one check at once; nothing when the timer already exists.
    void startCheckTimer();
    bool isCheckTimerRunning() const { return m_checkTimer->isActive(); }
    // The due check run as a catch-up after launch; its records are marked so.
    void executeMissedSchedules();

    // Blocks until the files reflect every change so far and their failures were told; for tests and
    // benchmarks. Going away waits for them too, for a bounded time.
    void finishWrites();
    // How many times the file was written, for tests of how the writes are merged.
    int fileWrites(const QString& path) const;

    // Types a prompt still waiting for this session, followed by a carriage return, once.
    void handleSessionBecameIdle(const QUuid& sessionId);
    // Drops a prompt still waiting for the session; its schedule's concurrency slot becomes free.
    void handleSessionTerminated(const QUuid& sessionId);

    ExecuteHandler onExecute;
    SendPromptHandler onSendPrompt;

signals:
    void checkCompleted(bool isCatchUp);
    // A schedule file could not be read or written: the message for the user.
    void fileProblem(const QString& message);

private:
    // What the files hold, read on any thread.
    struct Files {
        QSet<QString> trusted;
        QList<AgentSchedule> schedules;
        std::optional<QList<ScheduleExecution>> history;
        // For fileProblem.
        QStringList problems;
    };
    static Files readFiles(const QStringList& projectPaths);
    void take(const Files& files);
    void checkSchedules(bool isCatchUp);
    void executeSchedule(const QUuid& scheduleId, const QDateTime& now, bool isCatchUp);
    // Records how the start that `executeSchedule` asked for went.
    void finishExecution(const AgentSchedule& started, const std::optional<QUuid>& sessionId, const QDateTime& now,
                         bool isCatchUp);
    void recordExecution(const AgentSchedule& schedule, ScheduleExecution::ExecutionStatus status,
                         const std::optional<QUuid>& sessionId, bool isCatchUp);
    void replaceStored(const AgentSchedule& schedule);
    void setSchedules(const QList<AgentSchedule>& schedules);
    // Due at `now`, counting a failed start since the last successful one as the last run unless
    // `retryFailed`.
    bool isDue(const AgentSchedule& schedule, const QDateTime& now, bool retryFailed) const;
    // Emits the change signals now, or at the end of the pass that holds them.
    void announceSchedules();
    void announceHistory();
    void holdAnnouncements();
    void releaseAnnouncements();

    // The file a schedule belongs to, from its scope and project path; empty for none.
    static QString fileOf(const AgentSchedule& schedule);
    void saveToDisk(const AgentSchedule& schedule);
    void removeFromDisk(const AgentSchedule& schedule);
    void saveAllToDisk();
    // A project schedule runs from its file only as the user last left it here; entries merely carried
    // over from the file keep their standing.
    void trustWritten(const QList<AgentSchedule>& decided);

    RuntimeClock& m_clock;
    QList<AgentSchedule> m_schedules;
    // Position of each schedule in m_schedules.
    QHash<QUuid, int> m_indexById;
    // When a schedule's start last failed, for those that have not started since.
    QHash<QUuid, QDateTime> m_failedAt;
    int m_announcementHolds = 0;
    bool m_schedulesChangedHeld = false;
    bool m_historyChangedHeld = false;
    QList<ScheduleExecution> m_executionHistory;
    QHash<QUuid, QSet<QUuid>> m_scheduledSessionIds;
    // Starts asked for and not yet answered, by schedule: a start waits for the login shell and the
    // agent's memory, and until it answers its schedule has not run, so a later check must not start it again.
    QHash<QUuid, int> m_startsUnderWay;
    QHash<QUuid, PendingPrompt> m_pendingPrompts;
    // Loads in the background not yet taken, and what waits for them.
    int m_loadsUnderWay = 0;
    bool m_checksAwaitingLoad = false;
    bool m_catchUpAwaitingLoad = false;
    std::unique_ptr<ProjectScheduleTrust> m_trust;
    std::unique_ptr<RuntimeTimer> m_checkTimer;
    std::unique_ptr<ScheduleFileWriter> m_writer;
};
