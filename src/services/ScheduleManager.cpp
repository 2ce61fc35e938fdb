#include "ScheduleManager.h"

#include "AppPaths.h"
#include "GuardedFile.h"
#include "Logger.h"
#include "ProjectScheduleTrust.h"
#include "ScheduleDueCheck.h"

#include <QDir>
#include <QPointer>
#include <QSet>

#include <algorithm>

namespace {

const Logger kLog(QStringLiteral("ScheduleManager"));

GuardedFile schedulesFile(const QString& path)
{
    return GuardedFile(path, [](const QByteArray& bytes) { return AgentSchedule::decodeList(bytes).has_value(); }, kLog);
}

GuardedFile historyFile()
{
    return GuardedFile(ScheduleManager::historyPath(),
                       [](const QByteArray& bytes) { return ScheduleExecution::decodeList(bytes).has_value(); }, kLog);
}

// The file's schedules; nothing when it is missing (`missing` set), cannot be read or does not decode
// (the reason logged).
std::optional<QList<AgentSchedule>> readSchedules(const QString& path, bool* missing = nullptr)
{
    if (missing)
        *missing = false;
    QString error;
    const std::optional<QByteArray> bytes = schedulesFile(path).read(&error);
    if (!bytes) {
        if (!error.isEmpty())
            kLog.warning(error);
        else if (missing)
            *missing = true;
        return std::nullopt;
    }
    if (bytes->trimmed().isEmpty())
        return QList<AgentSchedule>();
    const auto entries = AgentSchedule::decodeList(*bytes, &error);
    if (!entries) {
        kLog.warning(QStringLiteral("Skipped %1: %2").arg(path, error));
        return std::nullopt;
    }
    for (const QString& reason : entries->reasons)
        kLog.warning(QStringLiteral("Skipped an entry of %1, kept in the file as it is: %2").arg(path, reason));
    return entries->schedules;
}

// The entries of the file that do not read, to be written back as they are.
QList<QJsonValue> unreadableEntries(const QString& path)
{
    QString error;
    const std::optional<QByteArray> bytes = schedulesFile(path).read(&error);
    const auto entries = bytes ? AgentSchedule::decodeList(*bytes) : std::nullopt;
    return entries ? entries->unreadable : QList<QJsonValue>();
}

}  // namespace

ScheduleManager::ScheduleManager(RuntimeClock& clock, QObject* parent)
    : QObject(parent),
      m_clock(clock),
      m_trust(std::make_unique<ProjectScheduleTrust>()),
      m_checkTimer(clock.makeTimer(RuntimeTimer::Mode::Repeating, [this] { checkSchedules(false); }))
{
}

ScheduleManager::~ScheduleManager() = default;

QString ScheduleManager::userSchedulesPath()
{
    return QDir::homePath() + QStringLiteral("/.claude/schedules.json");
}

QString ScheduleManager::projectSchedulesPath(const QString& projectPath)
{
    return projectPath + QStringLiteral("/.claude/schedules.json");
}

QString ScheduleManager::historyPath()
{
    return AppPaths::appSupportDirectory() + QStringLiteral("/schedule_history.json");
}

bool ScheduleManager::isSchedulesFileEntry(const QString& path)
{
    const QString name = path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
    return name == QLatin1String("schedules.json") || name.startsWith(QLatin1String("schedules.json."));
}

void ScheduleManager::start(const QStringList& projectPaths)
{
    loadSchedules(projectPaths);
    loadHistory();
    startCheckTimer();
}

std::optional<AgentSchedule> ScheduleManager::schedule(const QUuid& id) const
{
    for (const AgentSchedule& stored : m_schedules) {
        if (stored.id == id)
            return stored;
    }
    return std::nullopt;
}

QList<AgentSchedule> ScheduleManager::schedulesForAgent(const QString& name) const
{
    QList<AgentSchedule> matching;
    for (const AgentSchedule& stored : m_schedules) {
        if (stored.agentName == name)
            matching.append(stored);
    }
    return matching;
}

void ScheduleManager::loadSchedules(const QStringList& projectPaths)
{
    QList<AgentSchedule> loaded = readSchedules(userSchedulesPath()).value_or(QList<AgentSchedule>());
    for (const QString& projectPath : projectPaths) {
        for (AgentSchedule schedule : readSchedules(projectSchedulesPath(projectPath)).value_or(QList<AgentSchedule>())) {
            // Whatever the entry says, it belongs to the project whose file holds it.
            schedule.scope = AgentScope::Project;
            schedule.projectPath = projectPath;
            if (!m_trust->isTrusted(projectPath, schedule.id))
                schedule.isEnabled = false;
            loaded.append(schedule);
        }
    }
    setSchedules(loaded);
}

void ScheduleManager::loadHistory()
{
    QString error;
    const std::optional<QByteArray> bytes = historyFile().read(&error);
    if (!bytes) {
        if (!error.isEmpty())
            kLog.warning(error);
        return;
    }
    if (const auto history = ScheduleExecution::decodeList(*bytes)) {
        m_executionHistory = *history;
        emit executionHistoryChanged();
    } else {
        kLog.warning(QStringLiteral("Skipped %1: it does not hold a list of schedule runs").arg(historyPath()));
    }
}

void ScheduleManager::setSchedules(const QList<AgentSchedule>& schedules)
{
    if (schedules == m_schedules)
        return;
    m_schedules = schedules;
    emit schedulesChanged();
}

void ScheduleManager::replaceStored(const AgentSchedule& schedule)
{
    QList<AgentSchedule> schedules = m_schedules;
    for (AgentSchedule& stored : schedules) {
        if (stored.id == schedule.id) {
            stored = schedule;
            break;
        }
    }
    setSchedules(schedules);
}

void ScheduleManager::addSchedule(const AgentSchedule& schedule)
{
    QList<AgentSchedule> schedules = m_schedules;
    schedules.append(schedule);
    setSchedules(schedules);
    saveToDisk(schedule);
}

void ScheduleManager::updateSchedule(const AgentSchedule& schedule)
{
    const std::optional<AgentSchedule> old = this->schedule(schedule.id);
    if (!old)
        return;
    if (old->scope != schedule.scope || old->projectPath != schedule.projectPath)
        removeFromDisk(*old);
    replaceStored(schedule);
    saveToDisk(schedule);
}

void ScheduleManager::deleteSchedule(const AgentSchedule& schedule)
{
    QList<AgentSchedule> schedules = m_schedules;
    schedules.erase(std::remove_if(schedules.begin(), schedules.end(),
                                   [&schedule](const AgentSchedule& stored) { return stored.id == schedule.id; }),
                    schedules.end());
    setSchedules(schedules);
    if (m_scheduledSessionIds.remove(schedule.id) > 0)
        emit liveSessionsChanged();
    removeFromDisk(schedule);
}

void ScheduleManager::moveSchedule(const QUuid& fromId, const QUuid& toId)
{
    const auto indexOf = [this](const QUuid& id) {
        for (int index = 0; index < m_schedules.size(); ++index) {
            if (m_schedules.at(index).id == id)
                return index;
        }
        return -1;
    };
    const int from = indexOf(fromId);
    const int to = indexOf(toId);
    if (from < 0 || to < 0 || from == to)
        return;
    QList<AgentSchedule> schedules = m_schedules;
    const AgentSchedule moved = schedules.takeAt(from);
    schedules.insert(to > from ? to - 1 : to, moved);
    setSchedules(schedules);
    saveAllToDisk();
}

void ScheduleManager::runNow(const QUuid& scheduleId)
{
    if (schedule(scheduleId))
        executeSchedule(scheduleId, m_clock.now(), false);
}

void ScheduleManager::startCheckTimer()
{
    if (m_checkTimer->isActive())
        return;
    m_checkTimer->start(kCheckInterval);
    checkSchedules(false);
}

void ScheduleManager::executeMissedSchedules()
{
    checkSchedules(true);
}

void ScheduleManager::checkSchedules(bool isCatchUp)
{
    const QDateTime now = m_clock.now();
    // onExecute runs inside the pass; the pass walks the schedules as they were when it began.
    const QList<AgentSchedule> snapshot = m_schedules;
    for (const AgentSchedule& schedule : snapshot) {
        if (schedule.isEnabled && !m_startsUnderWay.contains(schedule.id) && ScheduleDueCheck::isDue(schedule, now))
            executeSchedule(schedule.id, now, isCatchUp);
    }
    emit checkCompleted(isCatchUp);
}

void ScheduleManager::executeSchedule(const QUuid& scheduleId, const QDateTime& now, bool isCatchUp)
{
    std::optional<AgentSchedule> schedule = this->schedule(scheduleId);
    if (!schedule)
        return;
    if (liveSessionCount(scheduleId) + m_startsUnderWay.value(scheduleId) >= schedule->maxConcurrentSessions) {
        recordExecution(*schedule, ScheduleExecution::ExecutionStatus::Skipped, std::nullopt, isCatchUp);
        return;
    }
    if (!onExecute) {
        finishExecution(*schedule, std::nullopt, now, isCatchUp);
        return;
    }
    QPointer<ScheduleManager> manager(this);
    ++m_startsUnderWay[scheduleId];
    onExecute(schedule->agentName, schedule->agentFilePath(), schedule->prompt, schedule->id,
              [manager, started = *schedule, now, isCatchUp](const std::optional<QUuid>& sessionId) {
                  if (!manager)
                      return;
                  if (--manager->m_startsUnderWay[started.id] <= 0)
                      manager->m_startsUnderWay.remove(started.id);
                  manager->finishExecution(started, sessionId, now, isCatchUp);
              });
}

void ScheduleManager::finishExecution(const AgentSchedule& started, const std::optional<QUuid>& sessionId,
                                      const QDateTime& now, bool isCatchUp)
{
    // The schedule as stored now: the start may have taken a while. One deleted meanwhile is only
    // recorded, never written back.
    std::optional<AgentSchedule> schedule = this->schedule(started.id);
    if (!schedule) {
        recordExecution(started, sessionId ? ScheduleExecution::ExecutionStatus::Success
                                           : ScheduleExecution::ExecutionStatus::Failed,
                        sessionId, isCatchUp);
        return;
    }
    if (!sessionId) {
        schedule->lastError = kFailedToStart;
        replaceStored(*schedule);
        recordExecution(*schedule, ScheduleExecution::ExecutionStatus::Failed, std::nullopt, isCatchUp);
        saveToDisk(*schedule);
        return;
    }
    m_pendingPrompts.insert(*sessionId, {schedule->prompt, schedule->id});
    m_scheduledSessionIds[schedule->id].insert(*sessionId);
    emit liveSessionsChanged();
    schedule->lastExecutedAt = now;
    schedule->lastError.reset();
    replaceStored(*schedule);
    saveToDisk(*schedule);
    recordExecution(*schedule, ScheduleExecution::ExecutionStatus::Success, sessionId, isCatchUp);
}

void ScheduleManager::recordExecution(const AgentSchedule& schedule, ScheduleExecution::ExecutionStatus status,
                                      const std::optional<QUuid>& sessionId, bool isCatchUp)
{
    ScheduleExecution record;
    record.scheduleId = schedule.id;
    record.agentName = schedule.agentName;
    record.executedAt = m_clock.now();
    record.sessionId = sessionId;
    record.status = status;
    if (status == ScheduleExecution::ExecutionStatus::Failed)
        record.errorMessage = kFailedToStart;
    else if (status == ScheduleExecution::ExecutionStatus::Skipped)
        record.errorMessage = kConcurrencyLimitReached;
    record.isCatchUp = isCatchUp;
    m_executionHistory.prepend(record);
    if (m_executionHistory.size() > kMaxHistory)
        m_executionHistory.erase(m_executionHistory.begin() + kMaxHistory, m_executionHistory.end());
    emit executionHistoryChanged();
    QString error;
    if (!historyFile().replace(ScheduleExecution::encodeList(m_executionHistory), &error))
        kLog.warning(error);
}

void ScheduleManager::handleSessionBecameIdle(const QUuid& sessionId)
{
    const auto pending = m_pendingPrompts.find(sessionId);
    if (pending == m_pendingPrompts.end())
        return;
    const QString prompt = pending->prompt;
    m_pendingPrompts.erase(pending);
    if (onSendPrompt)
        onSendPrompt(sessionId, prompt + QLatin1Char('\r'));
}

void ScheduleManager::handleSessionTerminated(const QUuid& sessionId)
{
    m_pendingPrompts.remove(sessionId);
    bool changed = false;
    for (QSet<QUuid>& sessions : m_scheduledSessionIds)
        changed = sessions.remove(sessionId) || changed;
    if (changed)
        emit liveSessionsChanged();
}

QString ScheduleManager::fileOf(const AgentSchedule& schedule)
{
    switch (schedule.scope) {
    case AgentScope::User:
        return userSchedulesPath();
    case AgentScope::Project:
        return schedule.projectPath ? projectSchedulesPath(*schedule.projectPath) : QString();
    case AgentScope::Cloud:
        return QString();
    }
    return QString();
}

void ScheduleManager::saveToDisk(const AgentSchedule& schedule)
{
    const QString path = fileOf(schedule);
    if (path.isEmpty())
        return;
    bool missing = false;
    QList<AgentSchedule> schedules = readSchedules(path, &missing).value_or(QList<AgentSchedule>());
    auto stored = std::find_if(schedules.begin(), schedules.end(),
                               [&schedule](const AgentSchedule& entry) { return entry.id == schedule.id; });
    if (stored != schedules.end())
        *stored = schedule;
    else
        schedules.append(schedule);
    writeFile(path, schedules, {schedule});
}

void ScheduleManager::removeFromDisk(const AgentSchedule& schedule)
{
    const QString path = fileOf(schedule);
    if (path.isEmpty())
        return;
    std::optional<QList<AgentSchedule>> schedules = readSchedules(path);
    if (!schedules)
        return;
    schedules->erase(std::remove_if(schedules->begin(), schedules->end(),
                                    [&schedule](const AgentSchedule& entry) { return entry.id == schedule.id; }),
                     schedules->end());
    writeFile(path, *schedules, {});
}

void ScheduleManager::saveAllToDisk()
{
    QList<AgentSchedule> userSchedules;
    QHash<QString, QList<AgentSchedule>> projectSchedules;
    for (const AgentSchedule& schedule : m_schedules) {
        if (schedule.scope == AgentScope::User)
            userSchedules.append(schedule);
        else if (schedule.scope == AgentScope::Project && schedule.projectPath)
            projectSchedules[*schedule.projectPath].append(schedule);
    }
    writeFile(userSchedulesPath(), userSchedules, {});
    for (auto project = projectSchedules.cbegin(); project != projectSchedules.cend(); ++project)
        writeFile(projectSchedulesPath(project.key()), project.value(), project.value());
}

void ScheduleManager::writeFile(const QString& path, const QList<AgentSchedule>& schedules,
                                const QList<AgentSchedule>& fromMemory)
{
    QString error;
    if (!schedulesFile(path).replace(AgentSchedule::encodeList(schedules, unreadableEntries(path)), &error)) {
        kLog.warning(error);
        return;
    }
    // A project schedule runs from its file only as the user last left it here; entries merely carried
    // over from the file keep their standing.
    for (const AgentSchedule& schedule : fromMemory) {
        if (schedule.scope == AgentScope::Project && schedule.projectPath)
            m_trust->setTrusted(*schedule.projectPath, schedule.id, schedule.isEnabled);
    }
}
