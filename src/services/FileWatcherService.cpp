#include "FileWatcherService.h"

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>

#include <algorithm>

#include <utility>

FileWatcherService::FileWatcherService(RuntimeClock& clock, std::chrono::milliseconds debounce, QObject* parent)
    : QObject(parent),
      m_debounceTime(debounce),
      m_debounce(clock.makeTimer(RuntimeTimer::Mode::SingleShot, [this] {
          m_callDue = true;
          callOnceLooked();
      }))
{
    connect(&m_watcher, &QFileSystemWatcher::directoryChanged, this, &FileWatcherService::handleDirectoryEvent);
    connect(&m_looks, &BackgroundWorker::idle, this, &FileWatcherService::callOnceLooked);
}

void FileWatcherService::callOnceLooked()
{
    // The looks at what changed are nearly always back long before the debounce runs out; the call
    // waits for any still out, so that it tells every change it was started by.
    if (!m_callDue || isLooking())
        return;
    m_callDue = false;
    const QStringList changed = std::exchange(m_changedPaths, {});
    if (onChange)
        onChange();
    if (onEntriesChanged)
        onEntriesChanged(changed);
}

void FileWatcherService::handleDirectoryEvent(const QString& directory)
{
    bool changed = false;
    if (m_paths.contains(directory) && !m_anchors.contains(directory)) {
        noteChanges(directory);
        changed = true;
        if (!QFileInfo(directory).isDir())
            rearm(directory);
    }
    // A folder that is gone may have come back, or part of the way back, under this one.
    const QStringList missing = m_anchors.keys();
    for (const QString& path : missing) {
        if (m_anchors.value(path) == directory && rearm(path)) {
            note(path);
            changed = true;
        }
    }
    releaseUnusedAnchors();
    if (changed)
        m_debounce->start(m_debounceTime);
}

bool FileWatcherService::rearm(const QString& directory, bool retry)
{
    if (QFileInfo(directory).isDir() && (m_watcher.directories().contains(directory) || m_watcher.addPath(directory))) {
        m_anchors.remove(directory);
        lookFirst(directory);
        return true;
    }
    m_watcher.removePath(directory);
    QString anchor = QFileInfo(directory).absolutePath();
    while (!QFileInfo(anchor).isDir() && anchor != QLatin1String("/"))
        anchor = QFileInfo(anchor).absolutePath();
    if (!m_watcher.directories().contains(anchor))
        m_watcher.addPath(anchor);
    m_anchors.insert(directory, anchor);
    forget(directory);
    // Made again between the event and now: nothing would report it.
    if (retry && QFileInfo(directory).isDir())
        return rearm(directory, false);
    return false;
}

void FileWatcherService::releaseUnusedAnchors()
{
    for (const QString& watched : m_watcher.directories()) {
        const bool listed = m_paths.contains(watched) && !m_anchors.contains(watched);
        bool anchoring = false;
        for (const QString& anchor : std::as_const(m_anchors))
            anchoring = anchoring || anchor == watched;
        if (!listed && !anchoring)
            m_watcher.removePath(watched);
    }
}

bool FileWatcherService::isArmed(const QString& directory) const
{
    return m_paths.contains(directory) && !m_anchors.contains(directory);
}

FileWatcherService::Snapshot FileWatcherService::snapshotOf(const QString& directory)
{
    Snapshot snapshot;
    QDirIterator entries(directory, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    while (entries.hasNext()) {
        entries.next();
        const QString path = entries.filePath();
        struct statx status {};
        if (::statx(AT_FDCWD, QFile::encodeName(path).constData(), AT_SYMLINK_NOFOLLOW,
                    STATX_BASIC_STATS | STATX_BTIME, &status)
            != 0)
            continue;
        const auto nanoseconds = [](const statx_timestamp& stamp) {
            return qint64(stamp.tv_sec) * 1000000000 + stamp.tv_nsec;
        };
        const qint64 modified = nanoseconds(status.stx_mtime);
        const qint64 statusChanged = nanoseconds(status.stx_ctime);
        // A folder's times move whenever something inside it changes; that is the folder's own
        // change, seen by its own watch if anyone cares, and not a change of this folder's entry.
        // Only its making counts, where the file system keeps that time.
        if (S_ISDIR(status.stx_mode)) {
            const qint64 made = (status.stx_mask & STATX_BTIME) ? nanoseconds(status.stx_btime) : statusChanged;
            snapshot.insert(entries.fileName(), {quint64(status.stx_ino), 0, 0, 0, made});
            continue;
        }
        snapshot.insert(entries.fileName(), {quint64(status.stx_ino), modified, statusChanged,
                                             qint64(status.stx_size), std::max(modified, statusChanged)});
    }
    return snapshot;
}

void FileWatcherService::note(const QString& path)
{
    if (!m_changedPaths.contains(path))
        m_changedPaths.append(path);
}

namespace {

// On the clock the file system stamps entries with, a little early: the stamps come from a coarse
// clock that may trail this one by a tick.
qint64 fileClockNow()
{
    timespec now {};
    ::clock_gettime(CLOCK_REALTIME_COARSE, &now);
    return qint64(now.tv_sec) * 1000000000 + now.tv_nsec - 20000000;
}

} // namespace

void FileWatcherService::lookFirst(const QString& directory)
{
    ++m_firstLooksOut[directory];
    const quint64 epoch = m_epoch;
    look([this, directory, epoch, watchedSince = fileClockNow(),
                 snapshots = m_snapshots]() -> BackgroundWorker::Finish {
        snapshots->byFolder.insert(directory, snapshotOf(directory));
        snapshots->watchedSince.insert(directory, watchedSince);
        return [this, directory, epoch] {
            if (epoch == m_epoch && --m_firstLooksOut[directory] <= 0)
                m_firstLooksOut.remove(directory);
        };
    });
}

void FileWatcherService::forget(const QString& directory)
{
    m_firstLooksOut.remove(directory);
    m_waitingLooks.remove(directory);
    look([directory, snapshots = m_snapshots]() -> BackgroundWorker::Finish {
        snapshots->byFolder.remove(directory);
        snapshots->watchedSince.remove(directory);
        return {};
    });
}

void FileWatcherService::noteChanges(const QString& directory)
{
    // Changed before its first look was taken, the change may be in that look and so in no difference.
    if (m_firstLooksOut.contains(directory))
        note(directory);
    // A look that has not started yet will see this change too: a burst in a large folder makes one
    // look, not one a change.
    const auto waiting = m_waitingLooks.value(directory);
    if (waiting && !waiting->load())
        return;
    const auto started = std::make_shared<std::atomic_bool>(false);
    m_waitingLooks.insert(directory, started);
    const quint64 epoch = m_epoch;
    look([this, directory, epoch, started, snapshots = m_snapshots]() -> BackgroundWorker::Finish {
        started->store(true);
        QStringList changed;
        if (!QFileInfo(directory).isDir())
            changed.append(directory);
        const Snapshot before = snapshots->byFolder.value(directory);
        const Snapshot after = snapshotOf(directory);
        // The first look may have been taken after the change this event tells of.
        const qint64 watchedSince = snapshots->watchedSince.take(directory);
        const bool firstSinceWatched = watchedSince != 0;
        for (auto entry = after.cbegin(); entry != after.cend(); ++entry) {
            const auto old = before.constFind(entry.key());
            if (old == before.cend() || !(old.value() == entry.value())
                || (firstSinceWatched && old.value().touchedAt >= watchedSince))
                changed.append(directory + QLatin1Char('/') + entry.key());
        }
        for (auto entry = before.cbegin(); entry != before.cend(); ++entry) {
            if (!after.contains(entry.key()))
                changed.append(directory + QLatin1Char('/') + entry.key());
        }
        snapshots->byFolder.insert(directory, after);
        return [this, epoch, changed] {
            if (epoch != m_epoch)
                return;
            for (const QString& path : changed)
                note(path);
        };
    });
}

void FileWatcherService::finishLooks()
{
    runHeldLooks();
    m_looks.finishAll();
}

void FileWatcherService::look(BackgroundWorker::Work work)
{
    if (m_lookHolds > 0)
        m_heldLooks.push_back(std::move(work));
    else
        m_looks.run(std::move(work));
}

void FileWatcherService::releaseLooks()
{
    if (m_lookHolds > 0 && --m_lookHolds == 0)
        runHeldLooks();
}

void FileWatcherService::runHeldLooks()
{
    for (BackgroundWorker::Work& work : std::exchange(m_heldLooks, {}))
        m_looks.run(std::move(work));
}

void FileWatcherService::watch(const QString& directory)
{
    if (m_anchors.contains(directory)) {
        if (rearm(directory))
            releaseUnusedAnchors();
        return;
    }
    if (m_paths.contains(directory) || !QFileInfo::exists(directory))
        return;
    // It may be watched already as the stand-in of a folder below it that is gone.
    if (!m_watcher.directories().contains(directory) && !m_watcher.addPath(directory))
        return;
    m_paths.append(directory);
    lookFirst(directory);
}

void FileWatcherService::stopWatching(const QString& directory)
{
    if (!m_paths.removeOne(directory))
        return;
    forget(directory);
    m_anchors.remove(directory);
    // Kept while it stands in for a folder below it that is gone.
    releaseUnusedAnchors();
}

void FileWatcherService::stopAll()
{
    if (!m_watcher.directories().isEmpty())
        m_watcher.removePaths(m_watcher.directories());
    m_paths.clear();
    ++m_epoch;
    m_callDue = false;
    m_firstLooksOut.clear();
    m_waitingLooks.clear();
    look([snapshots = m_snapshots]() -> BackgroundWorker::Finish {
        snapshots->byFolder.clear();
        snapshots->watchedSince.clear();
        return {};
    });
    m_anchors.clear();
    m_changedPaths.clear();
    m_debounce->stop();
}
