#include "FileWatcherService.h"

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

#include <utility>

FileWatcherService::FileWatcherService(RuntimeClock& clock, std::chrono::milliseconds debounce, QObject* parent)
    : QObject(parent),
      m_debounceTime(debounce),
      m_debounce(clock.makeTimer(RuntimeTimer::Mode::SingleShot, [this] {
          const QStringList changed = std::exchange(m_changedPaths, {});
          if (onChange)
              onChange();
          if (onEntriesChanged)
              onEntriesChanged(changed);
      }))
{
    connect(&m_watcher, &QFileSystemWatcher::directoryChanged, this, [this](const QString& directory) {
        noteChanges(directory);
        m_debounce->start(m_debounceTime);
    });
}

FileWatcherService::Snapshot FileWatcherService::snapshotOf(const QString& directory)
{
    Snapshot snapshot;
    QDirIterator entries(directory, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    while (entries.hasNext()) {
        entries.next();
        const QString path = entries.filePath();
        struct stat status {};
        if (::lstat(QFile::encodeName(path).constData(), &status) != 0)
            continue;
        snapshot.insert(entries.fileName(),
                        {quint64(status.st_ino), qint64(status.st_mtim.tv_sec) * 1000000000 + status.st_mtim.tv_nsec,
                         qint64(status.st_ctim.tv_sec) * 1000000000 + status.st_ctim.tv_nsec, qint64(status.st_size)});
    }
    return snapshot;
}

void FileWatcherService::noteChanges(const QString& directory)
{
    const auto note = [this](const QString& path) {
        if (!m_changedPaths.contains(path))
            m_changedPaths.append(path);
    };
    if (!QFileInfo(directory).isDir())
        note(directory);
    const Snapshot before = m_snapshots.value(directory);
    const Snapshot after = snapshotOf(directory);
    for (auto entry = after.cbegin(); entry != after.cend(); ++entry) {
        const auto old = before.constFind(entry.key());
        if (old == before.cend() || !(old.value() == entry.value()))
            note(directory + QLatin1Char('/') + entry.key());
    }
    for (auto entry = before.cbegin(); entry != before.cend(); ++entry) {
        if (!after.contains(entry.key()))
            note(directory + QLatin1Char('/') + entry.key());
    }
    m_snapshots.insert(directory, after);
}

void FileWatcherService::watch(const QString& directory)
{
    if (m_paths.contains(directory) || !QFileInfo::exists(directory))
        return;
    if (!m_watcher.addPath(directory))
        return;
    m_paths.append(directory);
    m_snapshots.insert(directory, snapshotOf(directory));
}

void FileWatcherService::stopWatching(const QString& directory)
{
    if (!m_paths.removeOne(directory))
        return;
    m_snapshots.remove(directory);
    m_watcher.removePath(directory);
}

void FileWatcherService::stopAll()
{
    if (!m_watcher.directories().isEmpty())
        m_watcher.removePaths(m_watcher.directories());
    m_paths.clear();
    m_snapshots.clear();
    m_changedPaths.clear();
    m_debounce->stop();
}
