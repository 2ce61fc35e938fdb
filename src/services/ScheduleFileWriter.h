#pragma once

#include "AgentSchedule.h"
#include "Result.h"
#include "ScheduleExecution.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QUuid>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class BackgroundWorker;

// Writes the schedules files and the execution history on a worker thread of its own, so that no
// check, run or keystroke holds the window for the disk. What is asked for while the worker is busy,
// or inside a Batch, is merged: each file is read, changed in the order the changes were asked for,
// and written once, and the history is written once with its newest list. A write that fails or is
// refused is told on the GUI thread through `failed`. Lives on the GUI thread.
class ScheduleFileWriter : public QObject {
    Q_OBJECT

public:
    // How long going away waits for the writes asked for so far.
    static constexpr std::chrono::milliseconds kFlushLimit {1500};

    // `historyPath` is the execution history's file.
    explicit ScheduleFileWriter(QString historyPath, QObject* parent = nullptr);

    // The schedules the file holds: an empty list for an empty file; nothing when it is missing; a
    // failure that says why when it is refused, unreadable or no JSON array. An entry that does not
    // read is left out with its reason logged, and handed to `unreadable` as it stands.
    static Result<std::optional<QList<AgentSchedule>>> readSchedules(const QString& path,
                                                                     QList<QJsonValue>* unreadable = nullptr);
    // The same for an execution history file.
    static Result<std::optional<QList<ScheduleExecution>>> readHistory(const QString& path);
    // flush(kFlushLimit); a write still running after that (a stuck disk) is left to end with the
    // process rather than hold the quit.
    ~ScheduleFileWriter() override;

    // Holds the writes asked for while it lives, then hands them to the worker together.
    class Batch {
    public:
        explicit Batch(ScheduleFileWriter& writer);
        ~Batch();
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;

    private:
        ScheduleFileWriter& m_writer;
    };

    // Puts the schedule in the file in place of the entry with its id, or appends it. A file that does
    // not decode starts an empty list (the file is kept aside first).
    void save(const QString& path, const AgentSchedule& schedule);
    // Takes the entries with the id out of the file; a file that is missing or does not decode is left
    // alone.
    void remove(const QString& path, const QUuid& id);
    // Writes exactly these entries, in this order.
    void replaceAll(const QString& path, const QList<AgentSchedule>& schedules);
    void writeHistory(const QList<ScheduleExecution>& history);
    // Runs `work` on the writer's thread after the writes asked for so far (batches aside), so that a
    // read finds them written; its finish comes back here like theirs.
    void runInTurn(std::function<std::function<void()>()> work);

    // Hands over what was asked so far (open batches included) and waits up to `limit` for it to be
    // written and reported; false when a write was still running then, and at every later call.
    bool flush(std::chrono::milliseconds limit);
    // Blocks until every write asked for so far (batches aside) is done and reported; for tests and
    // benchmarks.
    void finishWrites();
    // How many times a file was written, for tests of the merging.
    int fileWrites(const QString& path) const { return m_fileWrites.value(path); }

signals:
    // Written as asked: `decided` are the entries saved or replaced here by the user's own changes or
    // runs, as they now stand in the file.
    void written(const QString& path, const QList<AgentSchedule>& decided);
    // The message for the user: which file, why, and what to do.
    void failed(const QString& message);

public:
    // What is waiting for the worker; shared with the work that takes it.
    struct Pending;

private:
    void handOver();
    void finishBatch();

    QString m_historyPath;
    std::shared_ptr<Pending> m_pending;
    std::unique_ptr<BackgroundWorker> m_worker;
    int m_batchDepth = 0;
    bool m_stuck = false;
    QHash<QString, int> m_fileWrites;
};
