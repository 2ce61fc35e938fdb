#pragma once

#include "RuntimeClock.h"

#include <QFileSystemWatcher>
#include <QObject>
#include <QString>
#include <QUuid>

#include <functional>
#include <map>
#include <memory>

// Watches single files, each under an id chosen by the caller, and reports per id (debounced per id)
// that its file changed on disk. It follows the path, not the file: when the file is replaced (a save
// that writes a new file and renames it over the old one) the watch moves to the new file at once.
// A file that is deleted is reported once; its folder is watched meanwhile, so that a file made
// again at the path is watched, and reported, from then on. Main thread only.
class OpenFileWatcherService : public QObject {
    Q_OBJECT

public:
    OpenFileWatcherService(RuntimeClock& clock, std::chrono::milliseconds debounce, QObject* parent = nullptr);
    ~OpenFileWatcherService() override;

    // Nothing while the id is armed. A path where no file can be watched is remembered for the id but
    // never reports.
    void watch(const QUuid& id, const QString& path);
    // Stops the id's watch, forgets its path and drops its pending call.
    void unwatch(const QUuid& id);
    void stopAll();

    // Whether a file is under watch for the id (false while a deleted file has not come back).
    bool isArmed(const QUuid& id) const;
    // True while a change of any watched file waits out its debounce.
    bool hasPendingReport() const;

    std::function<void(const QUuid& id)> onFileChanged;

private:
    struct Watch {
        QString path;
        bool armed = false;
        // The file was deleted: its folder is watched for its return.
        bool awaitingReturn = false;
        std::unique_ptr<RuntimeTimer> debounce;
    };

    void handleFileEvent(const QString& path);
    void handleFolderEvent(const QString& folder);
    void awaitReturn(Watch& entry);
    void releasePathIfUnused(const QString& path);
    void releaseUnusedFolders();

    RuntimeClock& m_clock;
    std::chrono::milliseconds m_debounce;
    QFileSystemWatcher m_watcher;
    // The folders of deleted files that are awaited.
    QFileSystemWatcher m_folders;
    std::map<QUuid, Watch> m_watches;
};
