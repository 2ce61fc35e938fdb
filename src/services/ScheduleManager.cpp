/*
 * Keeps the agent schedules in memory, starts the ones that are due and records each attempt.
 * Loading merges the user's file with one file per project. The timer and the catch-up both go
 * through checkSchedules, which hands due schedules to the onExecute callback; the answer may come
 * much later and ends in finishExecution, which updates the schedule, the history and the live
 * sessions. A started session's prompt waits until that session becomes idle. Memory changes first
 * and ScheduleFileWriter saves afterwards, with hold counts and a Batch merging the announcements
 * and writes of one pass.
 */
#include "ScheduleManager.h"

#include "AppPaths.h"
#include "BackgroundWorker.h"
#include "ScheduleFileWriter.h"
#include "Logger.h"
#include "ProjectScheduleTrust.h"
#include "ScheduleDueCheck.h"

#include <QDir>
#include <QPointer>
#include <QSet>

#include <algorithm>
#include <utility>

namespace {

const Logger kLog(QStringLiteral("ScheduleManager"));

}  // namespace

ScheduleManager::ScheduleManager(RuntimeClock& clock, QObject* parent)
    : ScheduleReader(parent),
      m_clock(clock),
      m_trust(std::make_unique<ProjectScheduleTrust>(QSet<QString>())),
      m_checkTimer(clock.makeTimer(RuntimeTimer::Mode::Repeating, [this] { checkSchedules(false); })),
      m_writer(std::make_unique<ScheduleFileWriter>(historyPath()))
{
    // Trust is updated from what was written, not from what was asked for, so a project schedule
    // whose write failed gains no trust.
    connect(m_writer.get(), &ScheduleFileWriter::written, this,
            [this](const QString&, const QList<AgentSchedule>& decided) { trustWritten(decided); });
    connect(m_writer.get(), &ScheduleFileWriter::failed, this, &ScheduleManager::fileProblem);
}

ScheduleManager::~ScheduleManager()
{
    // What the user changed last reaches the files, and a project schedule enabled just before the
    // quit stays trusted.
    m_writer->flush(ScheduleFileWriter::kFlushLimit);
}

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
    // Without a slash lastIndexOf gives -1, and mid(0) is the whole text. A suffixed neighbour
    // such as schedules.json.bak matches, while my-schedules.json does not.
    const QString name = path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
    return name == QLatin1String("schedules.json") || name.startsWith(QLatin1String("schedules.json."));
}

void ScheduleManager::load(const QStringList& projectPaths)
{
    // Reads on the calling thread and blocks it until the files are read; loadInBackground does
    // the same reading in the writer's turn.
    take(readFiles(projectPaths));
}

void ScheduleManager::loadInBackground(const QStringList& projectPaths)
{
    // A count rather than a flag, because loads can overlap: with two under way the first to
    // finish leaves 1, and held-back checks wait for the second.
    ++m_loadsUnderWay;
    QPointer<ScheduleManager> manager(this);
    m_writer->runInTurn([manager, projectPaths]() -> BackgroundWorker::Finish {
        // The reading uses no state of the manager, which may be gone by now; only the finish
        // touches it, after testing the pointer.
        auto files = std::make_shared<const Files>(readFiles(projectPaths));
        return [manager, files] {
            if (!manager)
                return;
            // Lowered before take, which starts the held-back checks only at zero.
            --manager->m_loadsUnderWay;
            manager->take(*files);
        };
    });
}

void ScheduleManager::start(const QStringList& projectPaths)
{
    load(projectPaths);
    startCheckTimer();
}

std::optional<AgentSchedule> ScheduleManager::schedule(const QUuid& id) const
{
    const int index = m_indexById.value(id, -1);
    if (index < 0)
        return std::nullopt;
    return m_schedules.at(index);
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

QList<ScheduleExecution> ScheduleManager::executionsOf(const QUuid& scheduleId, int limit) const
{
    QList<ScheduleExecution> runs;
    // recordExecution puts new runs at the front, so stopping at `limit` keeps the latest ones. A
    // limit of zero or less returns nothing.
    for (const ScheduleExecution& execution : m_executionHistory) {
        if (runs.size() >= limit)
            break;
        if (execution.scheduleId == scheduleId)
            runs.append(execution);
    }
    return runs;
}

ScheduleManager::Files ScheduleManager::readFiles(const QStringList& projectPaths)
{
    // Everything is gathered in a value of its own, which lets this run on the writer's thread as
    // well as on the GUI thread.
    Files files;
    files.trusted = ProjectScheduleTrust::read();
    const auto read = [&files](const QString& path) {
        const Result<std::optional<QList<AgentSchedule>>> schedules = ScheduleFileWriter::readSchedules(path);
        // A file that fails adds its message and counts as empty, so the remaining files are still
        // loaded.
        if (!schedules.ok()) {
            kLog.warning(schedules.error());
            files.problems.append(QStringLiteral("The schedules in %1 were not loaded (%2). Move that file away, then "
                                                 "restart the app.")
                                      .arg(path, schedules.error()));
            return QList<AgentSchedule>();
        }
        return schedules.value().value_or(QList<AgentSchedule>());
    };
    files.schedules = read(userSchedulesPath());
    for (const QString& projectPath : projectPaths) {
        for (AgentSchedule schedule : read(projectSchedulesPath(projectPath))) {
            // Whatever the entry says, it belongs to the project whose file holds it.
            schedule.scope = AgentScope::Project;
            schedule.projectPath = projectPath;
            // An untrusted entry stays in the list but disabled, so the checks pass over it. Once
            // the user enables it and the save is written, trustWritten records the trust and the
            // next load leaves it enabled.
            if (!ProjectScheduleTrust::isTrusted(files.trusted, projectPath, schedule.id))
                schedule.isEnabled = false;
            files.schedules.append(schedule);
        }
    }
    const Result<std::optional<QList<ScheduleExecution>>> history = ScheduleFileWriter::readHistory(historyPath());
    // A failed read or a missing file leaves the history unset, and take then keeps the runs
    // already in memory instead of clearing them.
    if (history.ok())
        files.history = history.value();
    else
        kLog.warning(history.error());
    return files;
}

void ScheduleManager::take(const Files& files)
{
    m_trust->take(files.trusted);
    for (const QString& problem : files.problems)
        emit fileProblem(problem);
    setSchedules(files.schedules);
    if (files.history) {
        m_executionHistory = *files.history;
        announceHistory();
    }
    // Checks asked for while the files were read run now that there is something to check.
    if (m_loadsUnderWay == 0 && std::exchange(m_checksAwaitingLoad, false))
        startCheckTimer();
    // The count is tested first, so the request stays noted while another load is under way.
    // Coming after the regular check, the catch-up can retry a start that has just failed there.
    if (m_loadsUnderWay == 0 && std::exchange(m_catchUpAwaitingLoad, false))
        executeMissedSchedules();
}

void ScheduleManager::setSchedules(const QList<AgentSchedule>& schedules)
{
    // A reload that finds the same schedules ends here and announces nothing.
    if (schedules == m_schedules)
        return;
    m_schedules = schedules;
    // The index maps an id to its position, so a change of order or length makes it stale. If two
    // entries share an id, the later one wins, because insert overwrites.
    m_indexById.clear();
    m_indexById.reserve(m_schedules.size());
    for (int index = 0; index < m_schedules.size(); ++index)
        m_indexById.insert(m_schedules.at(index).id, index);
    announceSchedules();
}

void ScheduleManager::replaceStored(const AgentSchedule& schedule)
{
    // In place: a check that records many runs must not copy the whole list for each.
    const int index = m_indexById.value(schedule.id, -1);
    if (index < 0 || m_schedules.at(index) == schedule)
        return;
    // Id and position stay the same, so m_indexById remains valid. During a pass the list shares
    // its data with the snapshot, and the first replacement copies it once.
    m_schedules[index] = schedule;
    announceSchedules();
}

void ScheduleManager::announceSchedules()
{
    // While announcements are held, any number of changes leaves just this flag, which becomes one
    // signal on release.
    if (m_announcementHolds > 0)
        m_schedulesChangedHeld = true;
    else
        emit schedulesChanged();
}

void ScheduleManager::announceHistory()
{
    if (m_announcementHolds > 0) {
        m_historyChangedHeld = true;
        return;
    }
    emit executionHistoryChanged();
}

void ScheduleManager::holdAnnouncements()
{
    ++m_announcementHolds;
}

void ScheduleManager::releaseAnnouncements()
{
    // Holds nest, and only the release that brings the count to zero announces. Each hold needs
    // its own release, or the views would no longer be told of changes.
    if (--m_announcementHolds > 0)
        return;
    // The flag is cleared before the signal goes out, so a change made by a receiver is announced
    // in its own right.
    if (std::exchange(m_schedulesChangedHeld, false))
        emit schedulesChanged();
    if (std::exchange(m_historyChangedHeld, false)) {
        // recordExecution leaves out the file write as well while held; this makes up for it once,
        // with all the runs of the pass.
        m_writer->writeHistory(m_executionHistory);
        emit executionHistoryChanged();
    }
}

void ScheduleManager::addSchedule(const AgentSchedule& schedule)
{
    // Works on a copy because setSchedules compares with the stored list: an append made in place
    // would look like no change, leaving the index old and the views untold.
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
    // The scope and project decide which file holds the entry. After a move the old file must lose
    // it, or the next load would find it in both.
    if (old->scope != schedule.scope || old->projectPath != schedule.projectPath)
        removeFromDisk(*old);
    // A change of what it starts or when lets a schedule whose start failed be tried at the next check.
    if (old->agentName != schedule.agentName || old->scope != schedule.scope || old->projectPath != schedule.projectPath
        || old->scheduleType != schedule.scheduleType || old->isEnabled != schedule.isEnabled)
        m_failedAt.remove(schedule.id);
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
    m_failedAt.remove(schedule.id);
    // Cuts only the tie between the schedule and its sessions; no session is ended here. A start
    // still under way is dealt with in finishExecution, which finds the schedule gone.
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
    // Taking the entry out shifts later ones down by one, so it lands directly in front of the
    // target either way. In A B C D, moving A to D inserts at 3 - 1 = 2 and gives B C A D; moving
    // D to B inserts at 1 and gives A D B C.
    schedules.insert(to > from ? to - 1 : to, moved);
    setSchedules(schedules);
    // The order is kept only by the entries' places in the files, so the files are rewritten
    // rather than a single entry saved.
    saveAllToDisk();
}

void ScheduleManager::runNow(const QUuid& scheduleId)
{
    // Neither isEnabled nor the due time is looked at for a run by hand, but the limit on
    // concurrent sessions still applies.
    if (schedule(scheduleId))
        executeSchedule(scheduleId, m_clock.now(), false);
}

void ScheduleManager::startCheckTimer()
{
    // Before the load is done the list may be empty or outdated, so the request is noted and take
    // carries it out.
    if (m_loadsUnderWay > 0) {
        m_checksAwaitingLoad = true;
        return;
    }
    if (m_checkTimer->isActive())
        return;
    m_checkTimer->start(kCheckInterval);
    // The timer first fires after a full interval, so one check is made right away.
    checkSchedules(false);
}

void ScheduleManager::executeMissedSchedules()
{
    if (m_loadsUnderWay > 0) {
        m_catchUpAwaitingLoad = true;
        return;
    }
    checkSchedules(true);
}

void ScheduleManager::checkSchedules(bool isCatchUp)
{
    // One moment serves the whole pass: every schedule is judged against it, and it becomes the
    // lastExecutedAt of those that start.
    const QDateTime now = m_clock.now();
    {
        // Whatever the pass records reaches the views and each file once, after it.
        holdAnnouncements();
        // Closes at the end of this block, after releaseAnnouncements, so the history write made
        // there joins the schedules' writes in one handover.
        ScheduleFileWriter::Batch writes(*m_writer);
        // onExecute runs inside the pass; the pass walks the schedules as they were when it began.
        const QList<AgentSchedule> snapshot = m_schedules;
        // A schedule whose start has not answered yet still has its old lastExecutedAt and would
        // look due again, hence the test of m_startsUnderWay. Only the id is passed on, so
        // executeSchedule works with the current entry and ignores one deleted earlier in the
        // pass.
        for (const AgentSchedule& schedule : snapshot) {
            // The catch-up after launch tries once more what failed at the first check.
            if (schedule.isEnabled && !m_startsUnderWay.contains(schedule.id) && isDue(schedule, now, isCatchUp))
                executeSchedule(schedule.id, now, isCatchUp);
        }
        releaseAnnouncements();
    }
    // Starts made in this pass may still be waiting for their answer when this is emitted.
    emit checkCompleted(isCatchUp);
}

bool ScheduleManager::isDue(const AgentSchedule& schedule, const QDateTime& now, bool retryFailed) const
{
    const auto failed = m_failedAt.constFind(schedule.id);
    if (retryFailed || failed == m_failedAt.cend())
        return ScheduleDueCheck::isDue(schedule, now);
    // The failed attempt counts as the last run: an interval waits its minutes again, a daily or weekly
    // schedule its next day.
    AgentSchedule attempted = schedule;
    // Changes only the copy; the stored time still means the last successful start. A 30-minute
    // interval last started at 9:30 that fails at 10:00 is next due around 10:30, not at the very
    // next check.
    attempted.lastExecutedAt = *failed;
    return ScheduleDueCheck::isDue(attempted, now);
}

void ScheduleManager::executeSchedule(const QUuid& scheduleId, const QDateTime& now, bool isCatchUp)
{
    std::optional<AgentSchedule> schedule = this->schedule(scheduleId);
    if (!schedule)
        return;
    // Starts without an answer count like live sessions: with a limit of 2, one live and one
    // starting give 1 + 1 >= 2 and the run is skipped. A skip leaves lastExecutedAt alone, so the
    // schedule remains due.
    if (liveSessionCount(scheduleId) + m_startsUnderWay.value(scheduleId) >= schedule->maxConcurrentSessions) {
        recordExecution(*schedule, ScheduleExecution::ExecutionStatus::Skipped, std::nullopt, isCatchUp);
        return;
    }
    // With no callback set nothing can be started, and the attempt is treated as a failed start.
    if (!onExecute) {
        finishExecution(*schedule, std::nullopt, now, isCatchUp);
        return;
    }
    QPointer<ScheduleManager> manager(this);
    // Counted before the call, since the callback may answer before onExecute returns and its
    // decrement must find this entry.
    ++m_startsUnderWay[scheduleId];
    onExecute(schedule->agentName, schedule->agentFilePath(), schedule->prompt, schedule->id,
              [manager, started = *schedule, now, isCatchUp](const std::optional<QUuid>& sessionId) {
                  if (!manager)
                      return;
                  // The entry has to go at zero, not just reach it, because checkSchedules asks
                  // with contains and would otherwise pass over this schedule from then on.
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
        // With no stored entry left, the copy taken at the start supplies the id and the agent
        // name for the record.
        recordExecution(started, sessionId ? ScheduleExecution::ExecutionStatus::Success
                                           : ScheduleExecution::ExecutionStatus::Failed,
                        sessionId, isCatchUp);
        return;
    }
    if (!sessionId) {
        // lastExecutedAt is not touched by a failure; this time is what makes isDue wait instead
        // of trying again at each regular check.
        m_failedAt.insert(schedule->id, now);
        schedule->lastError = kFailedToStart;
        replaceStored(*schedule);
        recordExecution(*schedule, ScheduleExecution::ExecutionStatus::Failed, std::nullopt, isCatchUp);
        saveToDisk(*schedule);
        return;
    }
    m_failedAt.remove(schedule->id);
    // The prompt comes from the schedule as stored now, so an edit made during the start still
    // reaches the session once handleSessionBecameIdle sends it.
    m_pendingPrompts.insert(*sessionId, {schedule->prompt, schedule->id});
    m_scheduledSessionIds[schedule->id].insert(*sessionId);
    emit liveSessionsChanged();
    // The moment of the check, not of the answer: a start asked for at 9:00:00 and confirmed at
    // 9:00:20 stores 9:00:00, so slow starts do not push the interval along.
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
    // Read afresh, so it can be later than the schedule's lastExecutedAt when the start took time.
    record.executedAt = m_clock.now();
    record.sessionId = sessionId;
    record.status = status;
    if (status == ScheduleExecution::ExecutionStatus::Failed)
        record.errorMessage = kFailedToStart;
    else if (status == ScheduleExecution::ExecutionStatus::Skipped)
        record.errorMessage = kConcurrencyLimitReached;
    record.isCatchUp = isCatchUp;
    m_executionHistory.prepend(record);
    // The oldest runs are at the end and go first. More than one can go here if the loaded file
    // held more than the limit.
    if (m_executionHistory.size() > kMaxHistory)
        m_executionHistory.erase(m_executionHistory.begin() + kMaxHistory, m_executionHistory.end());
    if (m_announcementHolds > 0) {
        m_historyChangedHeld = true;
        return;
    }
    m_writer->writeHistory(m_executionHistory);
    emit executionHistoryChanged();
}

void ScheduleManager::handleSessionBecameIdle(const QUuid& sessionId)
{
    const auto pending = m_pendingPrompts.find(sessionId);
    if (pending == m_pendingPrompts.end())
        return;
    const QString prompt = pending->prompt;
    // The prompt is copied first, as erasing ends the iterator, and the entry is gone before the
    // callback runs, so a later idle report does not send it twice.
    m_pendingPrompts.erase(pending);
    if (onSendPrompt)
        onSendPrompt(sessionId, prompt + QLatin1Char('\r'));
}

void ScheduleManager::handleSessionTerminated(const QUuid& sessionId)
{
    // A session that ends before it was ever idle takes its unsent prompt with it.
    m_pendingPrompts.remove(sessionId);
    bool changed = false;
    // The removal stands left of the ||, so each set is searched even after a hit; the other way
    // round, short-circuiting would skip the rest.
    for (QSet<QUuid>& sessions : m_scheduledSessionIds)
        changed = sessions.remove(sessionId) || changed;
    if (changed)
        emit liveSessionsChanged();
}

QString ScheduleManager::fileOf(const AgentSchedule& schedule)
{
    // An empty path means that the schedule has no file here, as for cloud schedules and project
    // schedules without a project path. saveToDisk and removeFromDisk then do nothing.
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
    if (!path.isEmpty())
        m_writer->save(path, schedule);
}

void ScheduleManager::removeFromDisk(const AgentSchedule& schedule)
{
    const QString path = fileOf(schedule);
    if (!path.isEmpty())
        m_writer->remove(path, schedule.id);
}

void ScheduleManager::saveAllToDisk()
{
    QList<AgentSchedule> userSchedules;
    // Grouping keeps the entries of each project in list order, which is the order their file
    // gets; how projects are interleaved in the list is not stored.
    QHash<QString, QList<AgentSchedule>> projectSchedules;
    for (const AgentSchedule& schedule : m_schedules) {
        if (schedule.scope == AgentScope::User)
            userSchedules.append(schedule);
        else if (schedule.scope == AgentScope::Project && schedule.projectPath)
            projectSchedules[*schedule.projectPath].append(schedule);
    }
    // Holds the replacements until all are queued, so that they go to the worker together.
    ScheduleFileWriter::Batch writes(*m_writer);
    m_writer->replaceAll(userSchedulesPath(), userSchedules);
    for (auto project = projectSchedules.cbegin(); project != projectSchedules.cend(); ++project)
        m_writer->replaceAll(projectSchedulesPath(project.key()), project.value());
}

void ScheduleManager::trustWritten(const QList<AgentSchedule>& decided)
{
    for (const AgentSchedule& schedule : decided) {
        // Trust follows the written isEnabled: saving a project schedule enabled grants it for
        // that project and id, and saving it disabled takes it back.
        if (schedule.scope == AgentScope::Project && schedule.projectPath)
            m_trust->setTrusted(*schedule.projectPath, schedule.id, schedule.isEnabled);
    }
}

void ScheduleManager::finishWrites()
{
    // The schedule writes must finish first, because their `written` signals lead to trustWritten,
    // and the trust changes made there are what the second call waits for.
    m_writer->finishWrites();
    m_trust->finishWrites();
}

int ScheduleManager::fileWrites(const QString& path) const
{
    return m_writer->fileWrites(path);
}
