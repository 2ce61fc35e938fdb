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
// Main thread only.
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

    bool isArmed(const QUuid& id) const;
    // True while a change of any watched file waits out its debounce.
    bool hasPendingReport() const;

    std::function<void(const QUuid& id)> onFileChanged;

private:
    struct Watch {
        QString path;
        bool armed = false;
        std::unique_ptr<RuntimeTimer> debounce;
    };

    void handleFileEvent(const QString& path);
    void releasePathIfUnused(const QString& path);

    RuntimeClock& m_clock;
    std::chrono::milliseconds m_debounce;
    QFileSystemWatcher m_watcher;
    std::map<QUuid, Watch> m_watches;
};
