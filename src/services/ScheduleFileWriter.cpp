/*
 * Turns requests to change the schedules and the history into file writes on a worker thread. Each
 * request is stored under a mutex in a pending record shared with the worker, and handOver queues
 * one piece of work that takes whatever is pending when it starts. That work applies each file's
 * changes to a fresh read of it, replaces the file, then writes the history. Its results come back
 * as a finish function that emits the signals. The batch depth and the stuck flag are not covered
 * by the mutex, so the public calls belong on one thread.
 */
#include "ScheduleFileWriter.h"

#include "BackgroundWorker.h"
#include "GuardedFile.h"
#include "Logger.h"

#include <QCoreApplication>
#include <QPointer>
#include <QSet>

#include <algorithm>
#include <mutex>
#include <variant>

namespace {

const Logger kLog(QStringLiteral("ScheduleManager"));

// The predicate accepts a list even when single entries in it do not read; readSchedules gets
// those back apart from the readable ones instead of losing the whole file.
GuardedFile schedulesFile(const QString& path)
{
    return GuardedFile(path, [](const QByteArray& bytes) { return AgentSchedule::decodeList(bytes).ok(); }, kLog);
}

GuardedFile historyFile(const QString& path)
{
    return GuardedFile(path, [](const QByteArray& bytes) { return ScheduleExecution::decodeList(bytes).ok(); },
                       kLog);
}

struct SaveChange {
    AgentSchedule schedule;
};
struct RemoveChange {
    QUuid id;
};
struct ReplaceAllChange {
    QList<AgentSchedule> schedules;
};
using FileChange = std::variant<SaveChange, RemoveChange, ReplaceAllChange>;

// How one file's write went, for the GUI thread.
struct Outcome {
    QString path;
    // Entries that a save or a whole replacement put in the list and that are still there after
    // the last change; left empty when the write fails.
    QList<AgentSchedule> decided;
    Result<void> written;
};

bool hasId(const AgentSchedule& schedule, const QUuid& id)
{
    return schedule.id == id;
}

// Reads the file once, applies the changes in order and writes it once; nothing when no change calls
// for a write (removals from a file that is missing or does not decode).
std::optional<Outcome> applyChanges(const QString& path, const QList<FileChange>& changes)
{
    // Entries that do not read are written back as they stand, so that a fix by hand is never lost.
    QList<QJsonValue> unreadable;
    const Result<std::optional<QList<AgentSchedule>>> read = ScheduleFileWriter::readSchedules(path, &unreadable);
    if (!read.ok())
        kLog.warning(read.error());
    // A missing file and a failed read both become nullopt here, while a blank file is an empty
    // list. The removal branch relies on that difference.
    const std::optional<QList<AgentSchedule>> current = read.ok() ? read.value() : std::nullopt;
    QList<AgentSchedule> schedules = current.value_or(QList<AgentSchedule>());
    QSet<QUuid> decidedIds;
    bool write = false;
    for (const FileChange& change : changes) {
        if (const auto* save = std::get_if<SaveChange>(&change)) {
            const auto stored = std::find_if(schedules.begin(), schedules.end(),
                                             [&save](const AgentSchedule& entry) { return hasId(entry, save->schedule.id); });
            if (stored != schedules.end())
                *stored = save->schedule;
            else
                schedules.append(save->schedule);
            decidedIds.insert(save->schedule.id);
            write = true;
        } else if (const auto* removal = std::get_if<RemoveChange>(&change)) {
            // What cannot be read is never replaced only to take something out of it.
            if (!current && !write)
                continue;
            // Reached for a missing file too when an earlier change already calls for a write:
            // save A then remove A writes an empty list, while remove A alone writes nothing.
            schedules.erase(std::remove_if(schedules.begin(), schedules.end(),
                                           [&removal](const AgentSchedule& entry) { return hasId(entry, removal->id); }),
                            schedules.end());
            decidedIds.remove(removal->id);
            write = true;
        } else {
            // addChange drops whatever came before a replacement, so this is the first change of
            // its file and decidedIds is still empty. Entries that did not read are still written
            // back beside the new ones.
            schedules = std::get<ReplaceAllChange>(change).schedules;
            for (const AgentSchedule& schedule : schedules)
                decidedIds.insert(schedule.id);
            write = true;
        }
    }
    if (!write)
        return std::nullopt;
    Outcome outcome {path, {}, {}};
    if (const Result<void> written = schedulesFile(path).replace(AgentSchedule::encodeList(schedules, unreadable));
        !written.ok()) {
        const QString error = written.error();
        kLog.warning(error);
        outcome.written = Failure(
            QStringLiteral("The schedules could not be saved to %1 (%2). Move that file away, then try again.").arg(path, error));
        return outcome;
    }
    // Walks the final list rather than the changes, so an entry saved several times is reported
    // once for its id, with the content that was written.
    for (const AgentSchedule& schedule : schedules) {
        if (decidedIds.contains(schedule.id))
            outcome.decided.append(schedule);
    }
    return outcome;
}

}  // namespace

// The calling thread adds to it and the worker empties it, both under the mutex. Shared ownership
// keeps it alive for a write that outlasts the writer.
struct ScheduleFileWriter::Pending {
    std::mutex mutex;
    // The files in the order they were first changed, each with its changes in order.
    QStringList paths;
    QHash<QString, QList<FileChange>> changes;
    // Only the newest list is kept. Nullopt means that no history write is due, while an empty
    // list is written like any other.
    std::optional<QList<ScheduleExecution>> history;
    // A piece of work is queued that has not taken what is pending yet.
    bool workQueued = false;
};

namespace {

void addChange(ScheduleFileWriter::Pending& pending, const QString& path, FileChange change)
{
    const std::lock_guard<std::mutex> lock(pending.mutex);
    // Listing a path only at its first change keeps `paths` free of duplicates, so a round handles
    // each file once.
    if (!pending.changes.contains(path))
        pending.paths.append(path);
    QList<FileChange>& changes = pending.changes[path];
    // What came before a whole replacement no longer matters.
    if (std::holds_alternative<ReplaceAllChange>(change))
        changes.clear();
    changes.append(std::move(change));
}

}  // namespace

ScheduleFileWriter::ScheduleFileWriter(QString historyPath, QObject* parent)
    : QObject(parent),
      m_historyPath(std::move(historyPath)),
      m_pending(std::make_shared<Pending>()),
      m_worker(std::make_unique<BackgroundWorker>())
{
}

ScheduleFileWriter::~ScheduleFileWriter()
{
    // After an earlier flush has timed out this returns false at once. An owner that flushed
    // before destroying the writer therefore waits 1500 ms in all, not 3000.
    if (flush(kFlushLimit))
        return;
    kLog.warning(QStringLiteral("The schedule files were still being written when the app went; that write is left to "
                                "finish with the process"));
    // The running write holds only its own copies and the shared pending list, and its result is never
    // handed back: the worker stays with it.
    (void)m_worker.release();
}

bool ScheduleFileWriter::flush(std::chrono::milliseconds limit)
{
    if (m_stuck)
        return false;
    // Clearing the depth lets handOver through while a Batch is open; finishBatch tests for zero,
    // so that Batch's end does not take the count below it.
    m_batchDepth = 0;
    handOver();
    if (!m_worker->waitForWork(limit)) {
        m_stuck = true;
        return false;
    }
    // Delivers the worker's posted calls now instead of at the next turn of the event loop, which
    // may not come during a quit. The finishes thus emit their signals before flush returns.
    QCoreApplication::sendPostedEvents(m_worker.get(), QEvent::MetaCall);
    return true;
}

Result<std::optional<QList<AgentSchedule>>> ScheduleFileWriter::readSchedules(const QString& path,
                                                                             QList<QJsonValue>* unreadable)
{
    const Result<std::optional<QByteArray>> read = schedulesFile(path).read();
    if (!read.ok())
        return read.reason();
    const std::optional<QByteArray>& bytes = read.value();
    if (!bytes)
        return std::optional<QList<AgentSchedule>>();
    // Empty text is not valid JSON, so this test has to come before the decoder for a blank file
    // to count as an empty list.
    if (bytes->trimmed().isEmpty())
        return std::optional<QList<AgentSchedule>>(QList<AgentSchedule>());
    const Result<AgentSchedule::FileEntries> decoded = AgentSchedule::decodeList(*bytes);
    if (!decoded.ok())
        return Failure(QStringLiteral("Skipped %1: %2").arg(path, decoded.error()));
    const AgentSchedule::FileEntries& entries = decoded.value();
    for (const QString& skipped : entries.reasons)
        kLog.warning(QStringLiteral("Skipped an entry of %1, kept in the file as it is: %2").arg(path, skipped));
    // Filled only after a successful decode; on a failure the caller's list stays as it was.
    if (unreadable)
        *unreadable = entries.unreadable;
    return std::optional<QList<AgentSchedule>>(entries.schedules);
}

Result<std::optional<QList<ScheduleExecution>>> ScheduleFileWriter::readHistory(const QString& path)
{
    const Result<std::optional<QByteArray>> read = historyFile(path).read();
    if (!read.ok())
        return read.reason();
    const std::optional<QByteArray>& bytes = read.value();
    // A blank history file gets no special treatment here, unlike a blank schedules file: its
    // bytes go to the decoder.
    if (!bytes)
        return std::optional<QList<ScheduleExecution>>();
    Result<QList<ScheduleExecution>> history = ScheduleExecution::decodeList(*bytes);
    if (!history.ok())
        return Failure(QStringLiteral("Skipped %1: it does not hold a list of schedule runs").arg(path));
    return std::optional<QList<ScheduleExecution>>(std::move(history).value());
}

ScheduleFileWriter::Batch::Batch(ScheduleFileWriter& writer) : m_writer(writer)
{
    // Batches may nest, and only the end of the outermost one hands over. The batch keeps a
    // reference, so the writer must outlive it.
    ++m_writer.m_batchDepth;
}

ScheduleFileWriter::Batch::~Batch()
{
    m_writer.finishBatch();
}

void ScheduleFileWriter::finishBatch()
{
    // A flush meanwhile has handed everything over already.
    if (m_batchDepth > 0 && --m_batchDepth == 0)
        handOver();
}

void ScheduleFileWriter::save(const QString& path, const AgentSchedule& schedule)
{
    addChange(*m_pending, path, SaveChange {schedule});
    handOver();
}

void ScheduleFileWriter::remove(const QString& path, const QUuid& id)
{
    addChange(*m_pending, path, RemoveChange {id});
    handOver();
}

void ScheduleFileWriter::replaceAll(const QString& path, const QList<AgentSchedule>& schedules)
{
    addChange(*m_pending, path, ReplaceAllChange {schedules});
    handOver();
}

void ScheduleFileWriter::writeHistory(const QList<ScheduleExecution>& history)
{
    {
        // The scope ends the lock before handOver, which takes the same mutex; std::mutex is not
        // recursive, so holding it on would deadlock.
        const std::lock_guard<std::mutex> lock(m_pending->mutex);
        m_pending->history = history;
    }
    handOver();
}

void ScheduleFileWriter::runInTurn(std::function<std::function<void()>()> work)
{
    // Queues the pending writes ahead of `work`. With a Batch open this does nothing, and the held
    // changes are written after `work` instead.
    handOver();
    m_worker->run(std::move(work));
}

void ScheduleFileWriter::handOver()
{
    if (m_batchDepth > 0)
        return;
    {
        const std::lock_guard<std::mutex> lock(m_pending->mutex);
        // One queued piece is enough, since it takes what is pending when it starts. Ten saves to
        // one file while the worker is busy become ten changes but one read and one write.
        if (m_pending->workQueued || (m_pending->paths.isEmpty() && !m_pending->history))
            return;
        m_pending->workQueued = true;
    }
    QPointer<ScheduleFileWriter> writer(this);
    // Captures copies and the shared record but not `this`, because the work can outlive the
    // writer. The guarded pointer is looked at only in the finish, where the writer lives.
    m_worker->run([pending = m_pending, historyPath = m_historyPath, writer]() -> BackgroundWorker::Finish {
        QStringList paths;
        QHash<QString, QList<FileChange>> changes;
        std::optional<QList<ScheduleExecution>> history;
        {
            // Emptying the record and clearing workQueued under one lock means that a change added
            // afterwards queues new work rather than being left behind.
            const std::lock_guard<std::mutex> lock(pending->mutex);
            paths.swap(pending->paths);
            changes.swap(pending->changes);
            history.swap(pending->history);
            pending->workQueued = false;
        }
        QList<Outcome> outcomes;
        for (const QString& path : paths) {
            if (std::optional<Outcome> outcome = applyChanges(path, changes.value(path)))
                outcomes.append(*outcome);
        }
        if (history) {
            Outcome outcome {historyPath, {}, {}};
            if (const Result<void> written = historyFile(historyPath).replace(ScheduleExecution::encodeList(*history));
                !written.ok()) {
                const QString error = written.error();
                kLog.warning(error);
                outcome.written = Failure(QStringLiteral("The schedule history could not be saved to %1 (%2), so new "
                                                         "runs are not recorded. Move that file away, then try again.")
                                              .arg(historyPath, error));
            }
            // The history shares the schedules' reporting path with `decided` left empty, so its
            // `written` signal carries no entries.
            outcomes.append(outcome);
        }
        return [writer, outcomes] {
            if (!writer)
                return;
            for (const Outcome& outcome : outcomes) {
                if (!outcome.written.ok()) {
                    emit writer->failed(outcome.written.error());
                    continue;
                }
                // Counts successful writes only, the history file's included.
                ++writer->m_fileWrites[outcome.path];
                emit writer->written(outcome.path, outcome.decided);
            }
        };
    });
}

void ScheduleFileWriter::finishWrites()
{
    // Hands nothing over itself, so changes held by an open Batch stay pending.
    m_worker->finishAll();
}
