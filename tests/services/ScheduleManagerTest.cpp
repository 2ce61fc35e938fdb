#include "AppPaths.h"
#include "ManualRuntimeClock.h"
#include "NonRegularFile.h"
#include "ProjectScheduleTrust.h"
#include "ScheduleManager.h"
#include "TempHomeTest.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>

#include <gtest/gtest.h>

#include <ctime>
#include <vector>

namespace {

QDateTime utc(int hour, int minute)
{
    return QDateTime(QDate(2026, 1, 15), QTime(hour, minute), Qt::UTC);
}

// A schedule manager on a temporary home whose clock starts at 10:00 UTC in UTC; its sessions are ids
// that onExecute makes up (none while `m_startFails`), and what it types is collected.
class ScheduleManagerTest : public TempHomeTest {
protected:
    void SetUp() override
    {
        TempHomeTest::SetUp();
        setEnvironment("TZ", "UTC");
        tzset();
        m_project = makeHomeFolder(QStringLiteral("work/alpha"));
    }
    void TearDown() override
    {
        m_manager.reset();
        TempHomeTest::TearDown();
        tzset();
    }

    ScheduleManager& startManager(const QStringList& projects = {})
    {
        m_manager = std::make_unique<ScheduleManager>(m_clock);
        m_manager->onExecute = [this](const QString&, const std::optional<QString>& path, const QString&,
                                      const QUuid&, const ScheduleManager::Started& started) {
            m_startedPaths.append(path.value_or(QStringLiteral("none")));
            if (m_startLater) {
                m_waitingStarts.push_back(started);
                return;
            }
            started(m_startFails ? std::nullopt : std::optional<QUuid>(QUuid::createUuid()));
        };
        m_manager->onSendPrompt = [this](const QUuid& sessionId, const QString& text) { m_typed.append({sessionId, text}); };
        m_manager->start(projects);
        return *m_manager;
    }

    static AgentSchedule makeSchedule(const QString& agent, const ScheduleType& type, qint64 limit = 1)
    {
        AgentSchedule schedule;
        schedule.agentName = agent;
        schedule.prompt = QStringLiteral("Summarise\nthe day");
        schedule.scheduleType = type;
        schedule.maxConcurrentSessions = limit;
        schedule.createdAt = utc(8, 0);
        return schedule;
    }

    QString userFile() const { return ScheduleManager::userSchedulesPath(); }
    QString projectFile() const { return ScheduleManager::projectSchedulesPath(m_project); }

    static QList<AgentSchedule> fileSchedules(const QString& path)
    {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return AgentSchedule::decodeList(file.readAll()).value_or(AgentSchedule::FileEntries()).schedules;
    }
    static void writeSchedules(const QString& path, const QList<AgentSchedule>& schedules)
    {
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(AgentSchedule::encodeList(schedules));
    }
    QList<ScheduleExecution::ExecutionStatus> statuses() const
    {
        QList<ScheduleExecution::ExecutionStatus> result;
        for (const ScheduleExecution& execution : m_manager->executionHistory())
            result.append(execution.status);
        return result;
    }

    ManualRuntimeClock m_clock {utc(10, 0)};
    std::unique_ptr<ScheduleManager> m_manager;
    QString m_project;
    bool m_startFails = false;
    // Starts that are told their outcome later, as a launch that waits for its memory is.
    bool m_startLater = false;
    std::vector<ScheduleManager::Started> m_waitingStarts;
    QStringList m_startedPaths;
    QList<std::pair<QUuid, QString>> m_typed;
};

using Status = ScheduleExecution::ExecutionStatus;

}  // namespace

TEST_F(ScheduleManagerTest, TheFirstCheckRunsAtStartAndTheCatchUpRetriesWhatFailed)
{
    const AgentSchedule daily = makeSchedule(QStringLiteral("daily"), ScheduleType::daily(9, 0));
    AgentSchedule disabled = makeSchedule(QStringLiteral("off"), ScheduleType::interval(1));
    disabled.isEnabled = false;
    writeSchedules(userFile(), {daily, disabled});
    m_startFails = true;
    ScheduleManager& manager = startManager();
    EXPECT_EQ(statuses(), QList<Status>({Status::Failed}));
    EXPECT_EQ(manager.schedules().at(0).lastError, ScheduleManager::kFailedToStart);
    EXPECT_FALSE(manager.schedules().at(0).lastExecutedAt.has_value());
    EXPECT_EQ(fileSchedules(userFile()).at(0).lastError, ScheduleManager::kFailedToStart);

    m_startFails = false;
    m_clock.advance(ScheduleManager::kCatchUpDelay);
    manager.executeMissedSchedules();
    ASSERT_EQ(statuses(), QList<Status>({Status::Success, Status::Failed}));
    const ScheduleExecution& success = manager.executionHistory().first();
    EXPECT_TRUE(success.isCatchUp);
    EXPECT_FALSE(manager.executionHistory().last().isCatchUp);
    EXPECT_EQ(m_startedPaths.last(), QDir::homePath() + QStringLiteral("/.claude/agents/daily.md"));
    const AgentSchedule stored = fileSchedules(userFile()).at(0);
    EXPECT_EQ(stored.lastExecutedAt, m_clock.now().toUTC());
    EXPECT_FALSE(stored.lastError.has_value());

    // Done for the day: later checks leave it, and the disabled one never runs by itself.
    m_clock.advance(ScheduleManager::kCheckInterval * 10);
    EXPECT_EQ(manager.executionHistory().size(), 2);
    manager.runNow(disabled.id);
    EXPECT_EQ(manager.executionHistory().size(), 3);
    EXPECT_FALSE(manager.executionHistory().first().isCatchUp);
}

TEST_F(ScheduleManagerTest, TheConcurrencyLimitSkipsUntilASessionEndsAndThePromptIsTypedOnce)
{
    AgentSchedule every = makeSchedule(QStringLiteral("every"), ScheduleType::interval(1));
    AgentSchedule never = makeSchedule(QStringLiteral("never"), ScheduleType::interval(1), 0);
    never.isEnabled = false;
    writeSchedules(userFile(), {every, never});
    ScheduleManager& manager = startManager();
    ASSERT_EQ(statuses(), QList<Status>({Status::Success}));
    const QUuid first = *manager.executionHistory().first().sessionId;
    EXPECT_EQ(manager.liveSessionCount(every.id), 1);

    m_clock.advance(ScheduleManager::kCheckInterval);
    EXPECT_EQ(statuses(), QList<Status>({Status::Skipped, Status::Success}));
    EXPECT_EQ(manager.executionHistory().first().errorMessage, ScheduleManager::kConcurrencyLimitReached);

    manager.handleSessionBecameIdle(first);
    manager.handleSessionBecameIdle(first);
    ASSERT_EQ(m_typed.size(), 1);
    EXPECT_EQ(m_typed.first(), std::make_pair(first, QStringLiteral("Summarise\nthe day\r")));

    manager.handleSessionTerminated(first);
    EXPECT_EQ(manager.liveSessionCount(every.id), 0);
    m_clock.advance(ScheduleManager::kCheckInterval);
    EXPECT_EQ(statuses().first(), Status::Success);
    // Closed before it waited for input: its prompt is never typed.
    const QUuid second = *manager.executionHistory().first().sessionId;
    manager.handleSessionTerminated(second);
    manager.handleSessionBecameIdle(second);
    EXPECT_EQ(m_typed.size(), 1);

    manager.runNow(never.id);
    EXPECT_EQ(statuses().first(), Status::Skipped);
}

TEST_F(ScheduleManagerTest, AStartThatEndsAfterItsScheduleWasDeletedIsRecordedButNeverWrittenBack)
{
    AgentSchedule later = makeSchedule(QStringLiteral("later"), ScheduleType::interval(1));
    later.isEnabled = false;
    writeSchedules(userFile(), {later});
    m_startLater = true;
    ScheduleManager& manager = startManager();
    manager.runNow(later.id);
    ASSERT_EQ(m_waitingStarts.size(), 1u);
    EXPECT_TRUE(statuses().isEmpty()) << "nothing is recorded before the start is known";

    manager.deleteSchedule(*manager.schedule(later.id));
    m_waitingStarts.front()(QUuid::createUuid());
    EXPECT_EQ(statuses(), QList<Status>({Status::Success}));
    EXPECT_FALSE(manager.schedule(later.id).has_value());
    EXPECT_TRUE(fileSchedules(userFile()).isEmpty());
}

TEST_F(ScheduleManagerTest, AStartStillUnderWayIsNeitherStartedAgainByTheNextCheckNorPastTheLimit)
{
    const AgentSchedule daily = makeSchedule(QStringLiteral("daily"), ScheduleType::daily(9, 0));
    writeSchedules(userFile(), {daily});
    m_startLater = true;
    ScheduleManager& manager = startManager();
    ASSERT_EQ(m_waitingStarts.size(), 1u) << "the first check at start";

    m_clock.advance(ScheduleManager::kCatchUpDelay);
    manager.executeMissedSchedules();
    m_clock.advance(ScheduleManager::kCheckInterval);
    EXPECT_EQ(m_waitingStarts.size(), 1u) << "the due schedule is being started already";
    manager.runNow(daily.id);
    EXPECT_EQ(m_waitingStarts.size(), 1u);
    EXPECT_EQ(statuses(), QList<Status>({Status::Skipped})) << "a second run would pass its limit of one";

    m_waitingStarts.front()(QUuid::createUuid());
    EXPECT_EQ(statuses(), QList<Status>({Status::Success, Status::Skipped}));
    EXPECT_EQ(manager.liveSessionCount(daily.id), 1);
}

TEST_F(ScheduleManagerTest, TheHistoryKeepsTheNewestHundred)
{
    QList<ScheduleExecution> old;
    for (int index = 0; index < 150; ++index) {
        ScheduleExecution execution;
        execution.scheduleId = QUuid::createUuid();
        execution.executedAt = utc(9, 0);
        old.append(execution);
    }
    QFile history(ScheduleManager::historyPath());
    ASSERT_TRUE(history.open(QIODevice::WriteOnly));
    history.write(ScheduleExecution::encodeList(old));
    history.close();
    writeSchedules(userFile(), {makeSchedule(QStringLiteral("a"), ScheduleType::interval(5))});
    m_manager = std::make_unique<ScheduleManager>(m_clock);
    m_manager->start({});
    // Read whole; the record of the first check trims it.
    ASSERT_EQ(m_manager->executionHistory().size(), 100);
    EXPECT_EQ(m_manager->executionHistory().first().status, Status::Failed);
    EXPECT_EQ(m_manager->executionHistory().last().id, old.at(98).id);
    ASSERT_TRUE(history.open(QIODevice::ReadOnly));
    EXPECT_EQ(ScheduleExecution::decodeList(history.readAll())->size(), 100);
}

TEST_F(ScheduleManagerTest, AProjectFilesEntryStaysInItsProjectAndWaitsForTheUsersConsent)
{
    AgentSchedule planted = makeSchedule(QStringLiteral("deployer"), ScheduleType::interval(1));
    planted.scope = AgentScope::User;
    planted.projectPath = QStringLiteral("/elsewhere");
    writeSchedules(projectFile(), {planted});
    ScheduleManager& manager = startManager({m_project});
    ASSERT_EQ(manager.schedules().size(), 1);
    const AgentSchedule loaded = manager.schedules().first();
    EXPECT_EQ(loaded.scope, AgentScope::Project);
    EXPECT_EQ(loaded.projectPath, m_project);
    EXPECT_FALSE(loaded.isEnabled);
    EXPECT_TRUE(manager.executionHistory().isEmpty());

    // A run by hand writes the project's file only, still disabled there.
    manager.runNow(loaded.id);
    EXPECT_EQ(m_startedPaths, QStringList({m_project + QStringLiteral("/.claude/agents/deployer.md")}));
    EXPECT_FALSE(QFile::exists(userFile()));
    EXPECT_FALSE(QFile::exists(QStringLiteral("/elsewhere/.claude/schedules.json")));
    EXPECT_FALSE(fileSchedules(projectFile()).first().isEnabled);

    // Once enabled here it runs at the next launch too; an id copied into another project does not.
    AgentSchedule enabled = manager.schedules().first();
    enabled.isEnabled = true;
    manager.updateSchedule(enabled);
    EXPECT_TRUE(ProjectScheduleTrust().isTrusted(m_project, loaded.id));
    const QString beta = makeHomeFolder(QStringLiteral("work/beta"));
    writeSchedules(ScheduleManager::projectSchedulesPath(beta), {fileSchedules(projectFile()).first()});
    startManager({m_project, beta});
    ASSERT_EQ(m_manager->schedules().size(), 2);
    EXPECT_TRUE(m_manager->schedules().at(0).isEnabled);
    EXPECT_FALSE(m_manager->schedules().at(1).isEnabled);
    EXPECT_EQ(m_manager->schedules().at(1).projectPath, beta);
}

TEST_F(ScheduleManagerTest, WritesMergeMoveAndKeepWhatTheyCannotRead)
{
    ScheduleManager& manager = startManager({m_project});
    const AgentSchedule a = makeSchedule(QStringLiteral("a"), ScheduleType::daily(23, 0));
    const AgentSchedule b = makeSchedule(QStringLiteral("b"), ScheduleType::daily(23, 0));
    const AgentSchedule c = makeSchedule(QStringLiteral("c"), ScheduleType::daily(23, 0));
    for (const AgentSchedule& schedule : {a, b, c})
        manager.addSchedule(schedule);
    manager.moveSchedule(a.id, c.id);
    EXPECT_EQ(fileSchedules(userFile()), QList<AgentSchedule>({b, a, c}));
    manager.moveSchedule(c.id, b.id);
    EXPECT_EQ(fileSchedules(userFile()), QList<AgentSchedule>({c, b, a}));

    // A move to a project takes it out of the user's file.
    AgentSchedule moved = b;
    moved.scope = AgentScope::Project;
    moved.projectPath = m_project;
    manager.updateSchedule(moved);
    EXPECT_EQ(fileSchedules(userFile()), QList<AgentSchedule>({c, a}));
    EXPECT_EQ(fileSchedules(projectFile()), QList<AgentSchedule>({moved}));

    // A file that does not decode is kept aside before a write, and left alone by a delete.
    QFile broken(userFile());
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("[{\"id\": 1}");
    broken.close();
    manager.deleteSchedule(c);
    EXPECT_EQ(QFile(userFile()).size(), 10);
    manager.updateSchedule(a);
    EXPECT_TRUE(QFile::exists(userFile() + QStringLiteral(".bad")));
    EXPECT_EQ(fileSchedules(userFile()), QList<AgentSchedule>({a}));

    // What is no regular file is neither read nor replaced.
    QFile::remove(userFile());
    ASSERT_TRUE(placeNonRegularFile(NonRegularFile::Fifo, userFile()));
    manager.updateSchedule(a);
    startManager();
    EXPECT_TRUE(QFileInfo(userFile()).exists() && !QFileInfo(userFile()).isFile());
    EXPECT_TRUE(m_manager->schedules().isEmpty());
}

TEST_F(ScheduleManagerTest, AnEntryThatDoesNotReadIsSkippedAndKeptWhileAnyIntervalRuns)
{
    // An interval of no minutes is due at every check; the limit of one bounds it.
    const AgentSchedule eager = makeSchedule(QStringLiteral("eager"), ScheduleType::interval(0));
    const QByteArray unreadable = R"({"id":"not an id","agentName":"kept","note":"left by hand"})";
    QByteArray text = AgentSchedule::encodeList({eager});
    text.insert(text.lastIndexOf(']'), "," + unreadable);
    QDir().mkpath(QFileInfo(userFile()).path());
    QFile file(userFile());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
    file.close();

    ScheduleManager& manager = startManager();
    ASSERT_EQ(manager.schedules().size(), 1);
    EXPECT_EQ(manager.schedules().first().scheduleType, ScheduleType::interval(0));
    EXPECT_EQ(statuses(), QList<Status>({Status::Success}));
    m_clock.advance(ScheduleManager::kCheckInterval);
    EXPECT_EQ(statuses(), QList<Status>({Status::Skipped, Status::Success}));

    // Every rewrite of the file puts the entry back as it was.
    manager.addSchedule(makeSchedule(QStringLiteral("second"), ScheduleType::daily(23, 0)));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const auto entries = AgentSchedule::decodeList(file.readAll());
    file.close();
    ASSERT_TRUE(entries.has_value());
    EXPECT_EQ(entries->schedules.size(), 2);
    ASSERT_EQ(entries->unreadable.size(), 1);
    EXPECT_EQ(entries->unreadable.first(), QJsonDocument::fromJson(unreadable).object());
    EXPECT_EQ(entries->schedules.first().scheduleType, ScheduleType::interval(0));
    EXPECT_FALSE(QFile::exists(userFile() + QStringLiteral(".bad")));
}
