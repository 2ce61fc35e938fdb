#include "AppPaths.h"
#include "GuardedFile.h"
#include "ManualRuntimeClock.h"
#include "NonRegularFile.h"
#include "ProjectScheduleTrust.h"
#include "ScheduleManager.h"
#include "TempHomeTest.h"
#include "WhyNot.h"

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
        return valueOf(AgentSchedule::decodeList(file.readAll())).value_or(AgentSchedule::FileEntries()).schedules;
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

QList<Status> repeated(int count, Status status)
{
    QList<Status> statuses;
    for (int index = 0; index < count; ++index)
        statuses.append(status);
    return statuses;
}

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
    manager.finishWrites();
    EXPECT_EQ(fileSchedules(userFile()).at(0).lastError, ScheduleManager::kFailedToStart);

    m_startFails = false;
    m_clock.advance(ScheduleManager::kCatchUpDelay);
    manager.executeMissedSchedules();
    ASSERT_EQ(statuses(), QList<Status>({Status::Success, Status::Failed}));
    const ScheduleExecution& success = manager.executionHistory().first();
    EXPECT_TRUE(success.isCatchUp);
    EXPECT_FALSE(manager.executionHistory().last().isCatchUp);
    EXPECT_EQ(m_startedPaths.last(), QDir::homePath() + QStringLiteral("/.claude/agents/daily.md"));
    manager.finishWrites();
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
    manager.finishWrites();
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
    m_manager->finishWrites();
    ASSERT_TRUE(history.open(QIODevice::ReadOnly));
    EXPECT_EQ(ScheduleExecution::decodeList(history.readAll()).value().size(), 100);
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
    manager.finishWrites();
    EXPECT_EQ(m_startedPaths, QStringList({m_project + QStringLiteral("/.claude/agents/deployer.md")}));
    EXPECT_FALSE(QFile::exists(userFile()));
    EXPECT_FALSE(QFile::exists(QStringLiteral("/elsewhere/.claude/schedules.json")));
    EXPECT_FALSE(fileSchedules(projectFile()).first().isEnabled);

    // Once enabled here it runs at the next launch too; an id copied into another project does not.
    AgentSchedule enabled = manager.schedules().first();
    enabled.isEnabled = true;
    manager.updateSchedule(enabled);
    manager.finishWrites();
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
    manager.finishWrites();
    EXPECT_EQ(fileSchedules(userFile()), QList<AgentSchedule>({b, a, c}));
    manager.moveSchedule(c.id, b.id);
    manager.finishWrites();
    EXPECT_EQ(fileSchedules(userFile()), QList<AgentSchedule>({c, b, a}));

    // A move to a project takes it out of the user's file.
    AgentSchedule moved = b;
    moved.scope = AgentScope::Project;
    moved.projectPath = m_project;
    manager.updateSchedule(moved);
    manager.finishWrites();
    EXPECT_EQ(fileSchedules(userFile()), QList<AgentSchedule>({c, a}));
    EXPECT_EQ(fileSchedules(projectFile()), QList<AgentSchedule>({moved}));

    // A file that does not decode is kept aside before a write, and left alone by a delete.
    QFile broken(userFile());
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("[{\"id\": 1}");
    broken.close();
    manager.deleteSchedule(c);
    manager.finishWrites();
    EXPECT_EQ(QFile(userFile()).size(), 10);
    manager.updateSchedule(a);
    manager.finishWrites();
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
    manager.finishWrites();
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const auto entries = valueOf(AgentSchedule::decodeList(file.readAll()));
    file.close();
    ASSERT_TRUE(entries.has_value());
    EXPECT_EQ(entries->schedules.size(), 2);
    ASSERT_EQ(entries->unreadable.size(), 1);
    EXPECT_EQ(entries->unreadable.first(), QJsonDocument::fromJson(unreadable).object());
    EXPECT_EQ(entries->schedules.first().scheduleType, ScheduleType::interval(0));
    EXPECT_FALSE(QFile::exists(userFile() + QStringLiteral(".bad")));
}

TEST_F(ScheduleManagerTest, AFailedStartWaitsForItsNextDueTimeAndAPassWritesEachFileOnce)
{
    QList<AgentSchedule> stored;
    for (int index = 0; index < 40; ++index)
        stored.append(makeSchedule(QStringLiteral("missing %1").arg(index), ScheduleType::interval(5)));
    const AgentSchedule daily = makeSchedule(QStringLiteral("daily"), ScheduleType::daily(9, 0));
    stored.append(daily);
    writeSchedules(userFile(), stored);
    m_startFails = true;
    ScheduleManager& manager = startManager();
    manager.finishWrites();
    EXPECT_EQ(statuses(), repeated(41, Status::Failed));
    EXPECT_EQ(manager.fileWrites(userFile()), 1) << "the pass's failures reach the file together";
    EXPECT_EQ(manager.fileWrites(ScheduleManager::historyPath()), 1);
    EXPECT_EQ(fileSchedules(userFile()).last().lastError, ScheduleManager::kFailedToStart);

    // Not at every check: the interval ones come due again after their five minutes, the daily one
    // on the next day.
    int historyAnnouncements = 0;
    QObject::connect(&manager, &ScheduleManager::executionHistoryChanged, [&historyAnnouncements] { ++historyAnnouncements; });
    m_clock.advance(ScheduleManager::kCheckInterval * 4);
    EXPECT_EQ(manager.executionHistory().size(), 41);
    m_clock.advance(ScheduleManager::kCheckInterval);
    EXPECT_EQ(manager.executionHistory().size(), 81);
    EXPECT_EQ(historyAnnouncements, 1) << "one pass, one announcement";
    manager.finishWrites();
    EXPECT_EQ(manager.fileWrites(userFile()), 2);

    m_startFails = false;
    m_clock.advance(ScheduleManager::kCheckInterval * 5);
    EXPECT_EQ(statuses().mid(0, 40), repeated(40, Status::Success));
    EXPECT_EQ(m_startedPaths.count(QDir::homePath() + QStringLiteral("/.claude/agents/daily.md")), 1);
    m_clock.advance(m_clock.now().msecsTo(QDateTime(QDate(2026, 1, 16), QTime(9, 0, 30), Qt::UTC)));
    EXPECT_EQ(m_startedPaths.count(QDir::homePath() + QStringLiteral("/.claude/agents/daily.md")), 2);
    EXPECT_FALSE(manager.schedule(daily.id)->lastError.has_value());
}

TEST_F(ScheduleManagerTest, AChangeToWhatAFailedScheduleStartsTriesItAtTheNextCheck)
{
    const AgentSchedule hourly = makeSchedule(QStringLiteral("typo"), ScheduleType::interval(60));
    writeSchedules(userFile(), {hourly});
    m_startFails = true;
    ScheduleManager& manager = startManager();
    ASSERT_EQ(statuses(), QList<Status>({Status::Failed}));

    AgentSchedule reworded = *manager.schedule(hourly.id);
    reworded.prompt = QStringLiteral("Other words");
    manager.updateSchedule(reworded);
    m_clock.advance(ScheduleManager::kCheckInterval);
    EXPECT_EQ(statuses().size(), 1) << "the prompt does not decide whether it starts";

    m_startFails = false;
    AgentSchedule renamed = *manager.schedule(hourly.id);
    renamed.agentName = QStringLiteral("typed");
    manager.updateSchedule(renamed);
    m_clock.advance(ScheduleManager::kCheckInterval);
    EXPECT_EQ(statuses(), QList<Status>({Status::Success, Status::Failed}));
}

TEST_F(ScheduleManagerTest, RefusedWritesOfEitherFileAreToldNamingTheFile)
{
    const QString schedulesPath = userFile();
    const QString historyPath = ScheduleManager::historyPath();
    const auto refusal = [](const QString& path, const QString& why) {
        return path + QStringLiteral(" (Cannot read %1: %2; it is left as it is). Move that file away, then try again.")
                          .arg(path, why);
    };
    const struct {
        QString path;
        std::function<bool(const QString&)> place;
        QString message;
    } cases[] = {
        {schedulesPath, [](const QString& path) { return placeNonRegularFile(NonRegularFile::Fifo, path); },
         QStringLiteral("The schedules could not be saved to ")
             + refusal(schedulesPath, QStringLiteral("it is a FIFO (named pipe), not a regular file; only regular files are read"))},
        {historyPath, [](const QString& path) { return placeNonRegularFile(NonRegularFile::LinkToDevice, path); },
         QStringLiteral("The schedule history could not be saved to %1 (Cannot read %1: it is a character device, not a "
                        "regular file; only regular files are read; it is left as it is), so new runs are not recorded. "
                        "Move that file away, then try again.")
             .arg(historyPath)},
        {schedulesPath,
         [](const QString& path) {
             QFile file(path);
             return file.open(QIODevice::WriteOnly) && file.resize(GuardedFile::kMaxBytes + 1);
         },
         QStringLiteral("The schedules could not be saved to ")
             + refusal(schedulesPath, QStringLiteral("it is 16.0 MiB, more than the 16 MiB read for this kind of file"))},
    };
    for (const auto& item : cases) {
        SCOPED_TRACE(item.message.toStdString());
        QFile::remove(schedulesPath);
        QFile::remove(historyPath);
        ScheduleManager& manager = startManager();
        QStringList told;
        QObject::connect(&manager, &ScheduleManager::fileProblem, [&told](const QString& message) { told.append(message); });
        QDir().mkpath(QFileInfo(item.path).path());
        ASSERT_TRUE(item.place(item.path));
        const AgentSchedule schedule = makeSchedule(QStringLiteral("a"), ScheduleType::interval(1));
        manager.addSchedule(schedule);
        manager.runNow(schedule.id);
        manager.finishWrites();
        told.removeDuplicates();
        EXPECT_EQ(told, QStringList({item.message}));
        EXPECT_FALSE(QFileInfo(item.path).isFile() && QFileInfo(item.path).size() < 1000) << "left as it was";
    }
}

TEST_F(ScheduleManagerTest, GoingAwayWritesWhatWasLastChangedAndKeepsTheUsersConsent)
{
    AgentSchedule planted = makeSchedule(QStringLiteral("deployer"), ScheduleType::daily(23, 0));
    writeSchedules(projectFile(), {planted});
    ScheduleManager& manager = startManager({m_project});
    const AgentSchedule mine = makeSchedule(QStringLiteral("mine"), ScheduleType::daily(23, 0));
    manager.addSchedule(mine);
    AgentSchedule typed = mine;
    for (const QString& prompt : {QStringLiteral("W"), QStringLiteral("Wr"), QStringLiteral("Wri")}) {
        typed.prompt = prompt;
        manager.updateSchedule(typed);
    }
    AgentSchedule consented = manager.schedules().first();
    consented.isEnabled = true;
    manager.updateSchedule(consented);

    m_manager.reset();
    EXPECT_EQ(fileSchedules(userFile()), QList<AgentSchedule>({typed}));
    EXPECT_EQ(fileSchedules(projectFile()), QList<AgentSchedule>({consented}));
    EXPECT_TRUE(ProjectScheduleTrust().isTrusted(m_project, planted.id));
}

TEST_F(ScheduleManagerTest, ASchedulesFileRefusedAtStartIsToldAndLeftInPlace)
{
    QDir().mkpath(QFileInfo(userFile()).path());
    ASSERT_TRUE(placeNonRegularFile(NonRegularFile::Fifo, userFile()));
    m_manager = std::make_unique<ScheduleManager>(m_clock);
    QStringList told;
    QObject::connect(m_manager.get(), &ScheduleManager::fileProblem, [&told](const QString& message) { told.append(message); });
    m_manager->start({});
    EXPECT_TRUE(m_manager->schedules().isEmpty());
    EXPECT_EQ(told, QStringList({QStringLiteral("The schedules in %1 were not loaded (Cannot read %1: it is a FIFO (named "
                                                "pipe), not a regular file; only regular files are read). Move that file "
                                                "away, then restart the app.")
                                     .arg(userFile())}));
    EXPECT_FALSE(QFileInfo(userFile()).isFile());
}
