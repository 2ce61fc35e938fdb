#pragma once

#include "BackgroundWorker.h"
#include "RuntimeClock.h"

#include <QFileSystemWatcher>
#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

// Watches a set of folders and reports, through one callback, that the entries of any of them changed
// (an item created, removed or renamed inside, or the folder itself removed). One shared debounce turns
// a burst of changes into one call, a fixed interval after the last event. Folders are keyed by their
// plain path; a watch covers the folder itself, not its sub-folders. Each folder's entries are
// compared with how they looked before, so the call can say which entries changed. A watched folder
// that is removed stays listed; its nearest existing parent is watched meanwhile, so that the folder is
// watched again, and reported, as soon as it is made again. Main thread only.
class FileWatcherService : public QObject {
    Q_OBJECT

public:
    FileWatcherService(RuntimeClock& clock, std::chrono::milliseconds debounce, QObject* parent = nullptr);

    // Nothing when the path is already watched or does not exist.
    void watch(const QString& directory);
    // Whether the folder is listed and currently exists under watch (false while it is gone).
    bool isArmed(const QString& directory) const;
    void stopWatching(const QString& directory);
    // Stops every watch and drops a pending call.
    void stopAll();
    // Whether a look at the folders' entries is still out on the worker, or held back.
    bool isLooking() const { return m_looks.isBusy() || !m_heldLooks.empty(); }
    // Waits until every look at the folders' entries asked for so far is back, held ones included (for
    // tests and benches).
    void finishLooks();
    // Between these two, looks at the folders' entries wait in order instead of running: a look at a
    // folder of a hundred thousand entries competes for the disk, memory and CPU with whatever the
    // window needs first. Changes are still watched, and told once their looks have run. Holds nest.
    void holdLooks() { ++m_lookHolds; }
    void releaseLooks();

    // In the order the folders were added. A folder that was removed from disk stays listed until
    // stopWatching() or stopAll(), and is watched again once it exists again.
    const QStringList& watchedPaths() const { return m_paths; }
    // True while a change waits out the debounce.
    bool isCallPending() const { return m_debounce->isActive() || m_callDue; }
    // How long after the last change the call comes.
    std::chrono::milliseconds debounce() const { return m_debounceTime; }

    std::function<void()> onChange;
    // Called with onChange: the paths of the entries created, removed, replaced or touched since the
    // last call (a watched folder that is gone is listed itself). Empty when the folders' entries look
    // as they did, for example when a change was undone within the debounce.
    std::function<void(const QStringList& changedPaths)> onEntriesChanged;

private:
    struct EntryStamp {
        quint64 inode = 0;
        qint64 modified = 0;
        qint64 statusChanged = 0;
        qint64 size = 0;
        // The entry's last change of any kind, a folder's included; not part of the comparison.
        qint64 touchedAt = 0;
        bool operator==(const EntryStamp& other) const
        {
            return inode == other.inode && modified == other.modified && statusChanged == other.statusChanged
                && size == other.size;
        }
    };
    using Snapshot = QHash<QString, EntryStamp>;
    // Each watched folder's entries as last seen; touched only by the work on the worker's one thread,
    // which runs in the order it was given.
    struct Snapshots {
        QHash<QString, Snapshot> byFolder;
        // By folder whose first look has had no look for changes after it, when it began to be
        // watched: an entry touched since then may have been changed before the first look was
        // taken, by the very change whose event is still on its way.
        QHash<QString, qint64> watchedSince;
    };

    static Snapshot snapshotOf(const QString& directory);
    // The first look at a folder's entries, which later changes are told against.
    void lookFirst(const QString& directory);
    void forget(const QString& directory);
    void noteChanges(const QString& directory);
    void note(const QString& path);
    // Runs the look on the worker, or queues it while looks are held.
    void look(BackgroundWorker::Work work);
    void runHeldLooks();
    // Makes the call the debounce ran out for, once no look is out.
    void callOnceLooked();
    void handleDirectoryEvent(const QString& directory);
    // Watches the nearest existing parent of a listed folder that is gone, or the folder itself again
    // once it is back (then true).
    bool rearm(const QString& directory, bool retry = true);
    void releaseUnusedAnchors();

    QFileSystemWatcher m_watcher;
    QStringList m_paths;
    std::shared_ptr<Snapshots> m_snapshots = std::make_shared<Snapshots>();
    // The folders whose first look is not back yet.
    QHash<QString, int> m_firstLooksOut;
    // By folder, whether its last look for changes has started on the worker.
    QHash<QString, std::shared_ptr<std::atomic_bool>> m_waitingLooks;
    // The debounce has run out; the call waits for the looks still out.
    bool m_callDue = false;
    // Moved on by stopAll(), so that the looks it leaves behind tell nothing.
    quint64 m_epoch = 0;
    // Each listed folder that is gone, with the existing parent watched in its place.
    QHash<QString, QString> m_anchors;
    QStringList m_changedPaths;
    const std::chrono::milliseconds m_debounceTime;
    std::unique_ptr<RuntimeTimer> m_debounce;
    int m_lookHolds = 0;
    // The looks asked for while held, in the order asked.
    std::vector<BackgroundWorker::Work> m_heldLooks;
    // Last, so that it goes first: a look still on its way is dropped before the rest goes.
    BackgroundWorker m_looks {1};
};
