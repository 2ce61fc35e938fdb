#include "FileWatcherService.h"

#include <QFileInfo>

FileWatcherService::FileWatcherService(RuntimeClock& clock, std::chrono::milliseconds debounce, QObject* parent)
    : QObject(parent),
      m_debounceTime(debounce),
      m_debounce(clock.makeTimer(RuntimeTimer::Mode::SingleShot, [this] {
          if (onChange)
              onChange();
      }))
{
    connect(&m_watcher, &QFileSystemWatcher::directoryChanged, this,
            [this] { m_debounce->start(m_debounceTime); });
}

void FileWatcherService::watch(const QString& directory)
{
    if (m_paths.contains(directory) || !QFileInfo::exists(directory))
        return;
    if (!m_watcher.addPath(directory))
        return;
    m_paths.append(directory);
}

void FileWatcherService::stopWatching(const QString& directory)
{
    if (!m_paths.removeOne(directory))
        return;
    m_watcher.removePath(directory);
}

void FileWatcherService::stopAll()
{
    if (!m_watcher.directories().isEmpty())
        m_watcher.removePaths(m_watcher.directories());
    m_paths.clear();
    m_debounce->stop();
}
