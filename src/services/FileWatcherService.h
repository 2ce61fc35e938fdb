#pragma once

#include "RuntimeClock.h"

#include <QFileSystemWatcher>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

// Watches a set of folders and reports, through one callback, that the entries of any of them changed
// (an item created, removed or renamed inside, or the folder itself removed). One shared debounce turns
// a burst of changes into one call, a fixed interval after the last event. Folders are keyed by their
// plain path; a watch covers the folder itself, not its sub-folders. Main thread only.
class FileWatcherService : public QObject {
    Q_OBJECT

public:
    FileWatcherService(RuntimeClock& clock, std::chrono::milliseconds debounce, QObject* parent = nullptr);

    // Nothing when the path is already watched or does not exist.
    void watch(const QString& directory);
    void stopWatching(const QString& directory);
    // Stops every watch and drops a pending call.
    void stopAll();

    // In the order the folders were added. A folder that was removed from disk stays listed (and is not
    // watched again) until stopWatching() or stopAll().
    const QStringList& watchedPaths() const { return m_paths; }
    // True while a change waits out the debounce.
    bool isCallPending() const { return m_debounce->isActive(); }
    // How long after the last change the call comes.
    std::chrono::milliseconds debounce() const { return m_debounceTime; }

    std::function<void()> onChange;

private:
    QFileSystemWatcher m_watcher;
    QStringList m_paths;
    const std::chrono::milliseconds m_debounceTime;
    std::unique_ptr<RuntimeTimer> m_debounce;
};
