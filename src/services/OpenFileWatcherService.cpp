/*
 * Turns the raw events of two file system watchers into one debounced call per id. A file event
 * puts the path under watch again and starts the timers of the ids armed on it. When no file is
 * left at the path, those ids wait on its folder instead, and a folder event arms them again once
 * the file is back. The map of watches is the state that both sides share, so an entry is changed
 * or erased first and the paths and folders that no entry needs are released afterwards.
 */
#include "OpenFileWatcherService.h"

#include <QFileInfo>

#include <algorithm>

OpenFileWatcherService::OpenFileWatcherService(RuntimeClock& clock, std::chrono::milliseconds debounce, QObject* parent)
    : QObject(parent), m_clock(clock), m_debounce(debounce)
{
    connect(&m_watcher, &QFileSystemWatcher::fileChanged, this, &OpenFileWatcherService::handleFileEvent);
    connect(&m_folders, &QFileSystemWatcher::directoryChanged, this, &OpenFileWatcherService::handleFolderEvent);
}

OpenFileWatcherService::~OpenFileWatcherService() = default;

void OpenFileWatcherService::watch(const QUuid& id, const QString& path)
{
    // Only an armed id returns early. For any other id the call is a fresh try, and it may bring a
    // new path.
    auto existing = m_watches.find(id);
    if (existing != m_watches.end() && existing->second.armed)
        return;
    Watch& entry = m_watches[id];
    entry.path = path;
    if (!entry.debounce) {
        // Made once per id and kept over later calls. The callback is looked up when the timer
        // fires, so it may be set after watch().
        entry.debounce = m_clock.makeTimer(RuntimeTimer::Mode::SingleShot, [this, id] {
            if (onFileChanged)
                onFileChanged(id);
        });
    }
    // Several ids may share a path, and addPath() returns false for a path already under watch, so
    // the list is asked first.
    entry.armed = QFileInfo(path).isFile() && (m_watcher.files().contains(path) || m_watcher.addPath(path));
    if (entry.armed && entry.awaitingReturn) {
        entry.awaitingReturn = false;
        releaseUnusedFolders();
    }
}

void OpenFileWatcherService::unwatch(const QUuid& id)
{
    const auto entry = m_watches.find(id);
    if (entry == m_watches.end())
        return;
    // Copied because erasing destroys the entry. The erase has to come before the releases, or
    // this id would still count as a user of its folder.
    const QString path = entry->second.path;
    m_watches.erase(entry);
    releasePathIfUnused(path);
    releaseUnusedFolders();
}

void OpenFileWatcherService::stopAll()
{
    m_watches.clear();
    if (!m_watcher.files().isEmpty())
        m_watcher.removePaths(m_watcher.files());
    if (!m_folders.directories().isEmpty())
        m_folders.removePaths(m_folders.directories());
}

bool OpenFileWatcherService::isArmed(const QUuid& id) const
{
    const auto entry = m_watches.find(id);
    return entry != m_watches.end() && entry->second.armed;
}

bool OpenFileWatcherService::hasPendingReport() const
{
    return std::any_of(m_watches.begin(), m_watches.end(),
                       [](const auto& watch) { return watch.second.debounce && watch.second.debounce->isActive(); });
}

void OpenFileWatcherService::handleFileEvent(const QString& path)
{
    // Watch whatever file now has the path: after a save by rename the old watch follows a file that
    // is gone. Re-adding the path moves the watch to the file that took its place.
    m_watcher.removePath(path);
    const bool present = QFileInfo(path).isFile() && m_watcher.addPath(path);
    for (auto& [id, entry] : m_watches) {
        if (entry.path != path || !entry.armed)
            continue;
        // Set before awaitReturn(), which may find the file back already and arm the entry again
        // through handleFolderEvent().
        entry.armed = present;
        if (!present)
            awaitReturn(entry);
        entry.debounce->start(m_debounce);
    }
}

void OpenFileWatcherService::awaitReturn(Watch& entry)
{
    entry.awaitingReturn = true;
    const QString folder = QFileInfo(entry.path).absolutePath();
    if (!m_folders.directories().contains(folder))
        m_folders.addPath(folder);
    // Made again before the folder was under watch: nothing would report it.
    if (QFileInfo(entry.path).isFile())
        handleFolderEvent(folder);
}

void OpenFileWatcherService::handleFolderEvent(const QString& folder)
{
    for (auto& [id, entry] : m_watches) {
        // A folder event does not say which file changed, so each awaited file of that folder is
        // looked for on disk.
        if (!entry.awaitingReturn || QFileInfo(entry.path).absolutePath() != folder || !QFileInfo(entry.path).isFile())
            continue;
        if (!m_watcher.files().contains(entry.path) && !m_watcher.addPath(entry.path))
            continue;
        entry.awaitingReturn = false;
        entry.armed = true;
        entry.debounce->start(m_debounce);
    }
    releaseUnusedFolders();
}

void OpenFileWatcherService::releaseUnusedFolders()
{
    // directories() returns a list of its own, so removing a folder does not disturb the loop.
    for (const QString& folder : m_folders.directories()) {
        const bool used = std::any_of(m_watches.begin(), m_watches.end(), [&folder](const auto& watch) {
            return watch.second.awaitingReturn && QFileInfo(watch.second.path).absolutePath() == folder;
        });
        if (!used)
            m_folders.removePath(folder);
    }
}

void OpenFileWatcherService::releasePathIfUnused(const QString& path)
{
    // With two ids armed on one path, unwatching the first leaves the path under watch for the
    // second.
    for (const auto& [id, entry] : m_watches) {
        if (entry.path == path && entry.armed)
            return;
    }
    m_watcher.removePath(path);
}
