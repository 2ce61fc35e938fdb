#pragma once

#include "BackgroundWorker.h"
#include "FileListingChange.h"
#include "FileNode.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QUrl>
#include <QUuid>

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

class AppState;
class FileTreeLoader;
class QMimeData;

// The store's operations on the file tree and its items: listing (off the GUI thread), opening
// folders, copy, cut and paste through the clipboard, moves, imports, the trash and renames. Copies,
// moves and the trash run on a worker of their own, one after the other in the order asked, and their
// results (selection, tabs following a move, alerts) are applied when they come back. Open tabs follow
// every move and rename. Owned by the store and reached through it; lives on the GUI thread. What the
// tree shows is in the store's FileTreeState.
class FileTreeActions : public QObject {
    Q_OBJECT

public:
    explicit FileTreeActions(AppState& store, QObject* parent = nullptr);
    ~FileTreeActions() override;

    // The folder the tree lists: the project's for a single project, else the home folder.
    QString rootFolder() const;

    // Lists the tree again on the worker, keeping open what was open (by URL), and hands the new roots
    // over in one assignment. A rebuild asked for while one runs wins over it. `listed` runs once the
    // whole listing is in the tree, or is back and dropped for a newer one.
    void rebuild(std::function<void()> listed = {});
    // Lists the root and every open folder again on the worker, so that what agents and other programs
    // made or removed shows: an item still there keeps its node (its selection, its open folders), a
    // new one comes in, a gone one goes, and a folder whose listing did not change is left alone. Asked
    // again while a round runs, it runs one more round once that one is back.
    void followDisk();
    // A round of followDisk() is still out.
    bool isFollowingDisk() const { return m_followListings > 0; }
    // A row's chevron or plain click on a folder: opens or closes it; opening a folder never listed
    // lists it on the worker and shows its children when they arrive.
    void toggleExpanded(const std::shared_ptr<FileNode>& node);
    // Lists the folder's node again (on the worker) and, with `expand`, opens it; the root folder or a
    // folder with no listed node rebuilds the whole tree instead.
    void refreshDirectory(const QString& folder, bool expand);

    // Copy and Cut of the tree: the items' file URLs go to the clipboard. A Cut stays pending only while
    // the clipboard still holds what it wrote; Copy clears the cut marks.
    void copyFileNodes(const QList<std::shared_ptr<FileNode>>& nodes);
    void cutFileNodes(const QList<std::shared_ptr<FileNode>>& nodes);
    // The local file URLs on the clipboard, in order; empty when it holds none.
    QList<QUrl> clipboardFileURLs() const;
    bool isCutPending() const;
    // Paste into `folder`: moves the items of a pending Cut (the cut is cleared at once), else copies
    // them (a name taken gets "name 2", ...); selects the results once the folder's new listing is back
    // (not after a paste into the root, which rebuilds the tree).
    void pasteFileNodes(const QString& folder);
    // Where a paste without a folder goes: the selection's folder (anchor first), else the root.
    QString pasteDestination(const std::shared_ptr<FileNode>& node = nullptr) const;

    // Moves the items into `folder` (none: the project's folder; nothing in the home and all scopes),
    // skipping items already there or that would land inside themselves; a name taken gets a free one.
    // Open tabs follow. Failures are gathered into one alert.
    void moveItems(const QList<QUrl>& urls, const std::optional<QString>& folder);
    // Copies files dropped from outside into `folder` (the same rule for none) and lists it again when
    // any was copied. Copies (and pastes) take files, links (as links) and folders; a pipe, socket or
    // device inside is left out, and it and any failed item are named in one alert.
    void importDroppedFiles(const QList<QUrl>& urls, const std::optional<QString>& folder);
    // Moves the items to the trash. The tabs of an item (and of the files below a folder) close only once
    // the item is in the trash; a failed item keeps its tabs and their edits and is named in the alert. A
    // tab edited, or refused a save, while the trash runs stays open with its unsaved text.
    void trashFileNodes(const QList<std::shared_ptr<FileNode>>& nodes);
    // The inline name field's commit: ends the rename, then renames the item unless the trimmed name is
    // empty, unchanged or holds "/". A taken name or a failed rename raises the rename alert, and so does
    // a rename that a move or trash in flight reaches at the item or at its new name (Reach::Touched):
    // the item keeps its name.
    void renameFileNode(const std::shared_ptr<FileNode>& node, const QString& typedName);
    // A drag starts at the row: the dragged items' cleaned URLs, for the drag record (the selection when
    // the node is part of a larger one, else the node, which becomes the selection).
    QList<QUrl> beginTreeDrag(const std::shared_ptr<FileNode>& node);

    // What a move or trash asked for and not yet come back does to a path: it, or a folder above it,
    // is leaving its place. In rising order: a trash wins over a move, as the item is not coming back.
    enum class Departure { None, Move, Trash };
    // A save of the tab is about to write its text to `path`; anything but None means it must not, as the
    // text would land at the place the file is leaving (or in what goes to the trash). A tab whose file
    // goes to the trash then stays open with its unsaved text once the trash is done.
    Departure holdSave(const QUuid& fileId, const QString& path);

    // The name prompt's target: `name` below `parent`; none when the name would leave `parent` ("..",
    // an absolute name) or is empty.
    static std::optional<QString> creationTarget(const QString& parent, const QString& name);

    // Waits until every listing asked for has run, then hands the results over (for tests and benchmarks).
    void finishListings();
    // The same for every copy, move and trash asked for, then for the listings their results asked for.
    void finishOperations();

private:
    // Re-points open tabs at or below `oldPath` to `newPath`, moving the watches of text tabs along.
    void updateOpenFilePaths(const QString& oldPath, const QString& newPath);
    // Lists a folder node's children again on the worker; `listed` runs once they are in the tree.
    void relist(const std::shared_ptr<FileNode>& node, bool expand, std::function<void()> listed = {});
    // Opens and closes the rebuilt tree's folders as the user did while it was listed: the listing opened
    // those open when it was asked for, `openWhenAsked`; `openNow` are those open when it arrived.
    void keepFoldersOpenedMeanwhile(const QSet<QUrl>& openWhenAsked, const QSet<QUrl>& openNow);
    // Opens these folders of the tree. One inside a folder that has to be listed first opens once that
    // listing is in; one the tree no longer holds stays closed.
    void reopenFolders(QList<QUrl> folders);
    // The listing of `folder` (none: the root) merged on the worker with the nodes it was `listed` into,
    // and what changed (none when the order did, which then hands the listing over whole).
    void adoptListing(const std::shared_ptr<FileNode>& folder, const QList<std::shared_ptr<FileNode>>& listed,
                      const QList<std::shared_ptr<FileNode>>& merged, const std::optional<FileListingChange>& change);
    // The folder for a move or import without one: the project's; none in the home and all scopes.
    std::optional<QString> defaultDropFolder(const std::optional<QString>& folder) const;
    // Copies (moves) the items into `folder` on the worker; `done` hears the new URLs once the tree and
    // the tabs have followed.
    using Landed = std::function<void(const QList<QUrl>& targets)>;
    void copyLater(const QList<QUrl>& urls, const QString& folder, bool duplicatingInPlace, Landed done);
    void moveLater(const QList<QUrl>& urls, const QString& folder, Landed done);
    int writeToClipboard(const QList<QUrl>& urls);
    // Records the sources (and a move's destination folder) of an operation just handed to the worker
    // until its result is applied.
    quint64 beginDeparture(Departure kind, const QStringList& paths, const QString& destination = QString());
    // Which paths a run in flight counts against. Leaving: those at or below what it takes away, where a
    // write would land at the place being left. Touched: those too, and those above what it takes away
    // or above (or at) a move's destination folder, which a rename would pull from under it.
    enum class Reach { Leaving, Touched };
    // The tickets of the runs in flight that reach `path`, oldest first.
    std::vector<quint64> departuresReaching(const QString& path, Reach reach) const;
    // Whether, and how, the runs in flight reach `path`.
    Departure departureOf(const QString& path, Reach reach) const;

    AppState& m_store;
    std::unique_ptr<FileTreeLoader> m_loader;
    // An older rebuild's result is dropped.
    NewestRequest m_rebuilds;
    // The folder whose whole tree the last rebuild handed over.
    QString m_listedRoot;
    // The listings of the round of followDisk() still out, and whether another round was asked meanwhile.
    int m_followListings = 0;
    bool m_followAgain = false;
    // Counts the clipboard's changes; the Cut records the count after its write.
    int m_clipboardChanges = 0;
    QPointer<QMimeData> m_cutData;
    // The pasted items, selected when the listing of the folder they went to arrives.
    struct PendingSelection {
        QString folder;
        QList<QUrl> urls;
    };
    std::optional<PendingSelection> m_pendingSelection;
    struct Leaving {
        Departure kind = Departure::None;
        QStringList paths;
        // A move's folder; empty for a trash.
        QString destination;
        // A trash's tabs below the paths, with their text when it was asked for: one still showing that
        // text closes once its file is in the trash.
        QHash<QUuid, QString> textsAsked;
    };
    // The moves and trash runs on the worker, by ticket, until their results are applied.
    std::map<quint64, Leaving> m_departures;
    quint64 m_nextDeparture = 0;
    // Set when the store goes: a copy on the worker then stops and cleans up after itself.
    std::shared_ptr<std::atomic_bool> m_stop = std::make_shared<std::atomic_bool>(false);
    // Last, so that it goes first: a result still on its way is dropped before the rest goes.
    BackgroundWorker m_operations {1};
};
