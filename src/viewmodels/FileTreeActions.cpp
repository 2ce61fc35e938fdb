/*
 * Carries out what the user does in the file tree: listing folders, clipboard and drops, moving,
 * trashing and renaming, with the open tabs kept in step. Listings go through m_loader; copy, move
 * and trash runs go through m_operations, where the worker part deals with the disk and hands back
 * a function that applies the result to the store. Move and trash runs stay entered in
 * m_departures until that function runs, so that renames and saves can tell which paths are on
 * their way. A rename is done at once. Answers may come late, so rebuild tickets and node
 * comparisons decide whether a listing still applies.
 */
#include "FileTreeActions.h"

#include "AppState.h"
#include "FileTabsState.h"
#include "FileSystemActions.h"
#include "FileTreeLoader.h"
#include "L10n.h"
#include "OpenFilePath.h"
#include "OpenFileWatcherService.h"
#include "StoreServices.h"
#include "FileOperations.h"
#include "WorkspaceScope.h"

#include <algorithm>
#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMimeData>

#include <algorithm>
#include <utility>

namespace {

QString cleanedPath(const QUrl& url)
{
    // Removes a trailing slash and "." or ".." parts, so that paths can be compared as text:
    // "/a/b/" becomes "/a/b".
    return QDir::cleanPath(url.toLocalFile());
}

QString folderOf(const QString& path)
{
    return QFileInfo(path).path();
}

QClipboard* clipboard()
{
    // Without a GUI application there is no clipboard to ask for; callers get null and must check
    // for it.
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) ? QGuiApplication::clipboard() : nullptr;
}

}  // namespace

FileTreeActions::FileTreeActions(AppState& store, QObject* parent)
    : QObject(parent), m_store(store), m_loader(std::make_unique<FileTreeLoader>())
{
    // The count tells a later clipboard change from the Cut's own write: cutFileNodes() stores it
    // and isCutPending() compares it.
    if (QClipboard* board = clipboard())
        connect(board, &QClipboard::dataChanged, this, [this] { ++m_clipboardChanges; });
}

// Copy and move runs hold m_stop through their own copy of the pointer, so the flag can still be
// read by a worker that outlasts this object.
FileTreeActions::~FileTreeActions()
{
    // A copy still running stops at its next item or block and removes what it made, so that going
    // never waits for a large copy to end.
    m_stop->store(true);
}

QString FileTreeActions::rootFolder() const
{
    const ProjectSelection& scope = m_store.scope().projectSelection();
    return scope.isProject() ? scope.project()->folderPath() : QDir::homePath();
}

// Lists the tree from its root under a new ticket, and only the newest ticket's answer is shown.
// `listed` is called in either case, so a caller waiting on an overtaken rebuild is still told.
void FileTreeActions::rebuild(std::function<void()> listed)
{
    FileTreeState& tree = m_store.fileTree();
    // Left pending, that reload would list the tree a second time and, for a large root, show its
    // first rows again in place of the whole listing.
    tree.cancelPendingReload();
    const NewestRequest::Ticket request = m_rebuilds.next();
    m_pendingSelection.reset();
    const QString root = rootFolder();
    // A tree that shows another folder, or nothing, shows a large root's first rows before the rest is
    // listed; one that shows this folder keeps showing it whole until the new listing is.
    FileTreeLoader::Done first;
    // Handed over out of turn (a test that runs the listings to their end), the first rows would hide
    // the whole listing.
    const auto whole = std::make_shared<bool>(false);
    const QSet<QUrl> openWhenAsked = tree.expandedURLs();
    // What the user saw open while the listing ran: the tree shown when it was asked for, or the first
    // rows once they stand in for it. The listing opens what was open when it was asked for; only what
    // the user opens or closes on screen after that is applied to it.
    const auto openOnScreen = std::make_shared<QSet<QUrl>>(openWhenAsked);
    if (root != m_listedRoot || tree.roots().isEmpty()) {
        // Once the first rows are shown, openOnScreen starts again from them. Otherwise folders
        // that these rows do not have yet would look as if the user had closed them.
        first = [this, request, whole, openOnScreen](const FileTreeLoader::Nodes& roots) {
            if (!m_rebuilds.isNewest(request) || *whole)
                return;
            m_store.fileTree().setRoots(roots);
            *openOnScreen = m_store.fileTree().expandedURLs();
        };
    }
    m_loader->buildLater(root, openWhenAsked, [this, request, root, whole, openOnScreen, listed = std::move(listed)](const FileTreeLoader::Nodes& roots) {
        *whole = true;
        if (!m_rebuilds.isNewest(request)) {
            if (listed)
                listed();
            return;
        }
        // Set with the whole listing only: a rebuild asked for while just the first rows show
        // still counts as one of another folder and may show first rows again.
        m_listedRoot = root;
        // Read before setRoots(), because the new rows come with the folders that were open when
        // the listing was asked for.
        const QSet<QUrl> openNow = m_store.fileTree().expandedURLs();
        m_store.fileTree().setRoots(roots);
        keepFoldersOpenedMeanwhile(*openOnScreen, openNow);
        if (listed)
            listed();
        // Items pasted into the root, or into a folder the tree does not show, land here: a selection
        // left pending would otherwise fire at the folder's next listing, over what the user chose then.
        if (m_pendingSelection)
            m_store.fileTree().selectNodesAt(std::exchange(m_pendingSelection, std::nullopt)->urls);
    }, std::move(first));
}

namespace {

// The open folders whose listings show, in row order, without walking the rows of the files.
void collectOpenFolders(const FileTreeLoader::Nodes& nodes, FileTreeLoader::Nodes& folders)
{
    // A closed folder ends the descent, so a folder left open inside it is not collected. Nor is
    // an open folder whose children have not been listed yet.
    for (const auto& node : nodes) {
        if (node->isDirectory && node->isExpanded && node->children) {
            folders.append(node);
            collectOpenFolders(*node->children, folders);
        }
    }
}

}  // namespace

// Lists the root and each open folder again and merges the answers into the tree through
// adoptListing(). Rounds do not overlap: a call during a round only sets m_followAgain, and
// however many such calls come, the round's last answer starts one more.
void FileTreeActions::followDisk()
{
    if (m_followListings > 0) {
        m_followAgain = true;
        return;
    }
    const FileTreeState& tree = m_store.fileTree();
    // The null entry stands for the root, so the count is at least 1 and a round has an answer to
    // end it even with no folder open.
    QList<std::shared_ptr<FileNode>> folders {nullptr};
    collectOpenFolders(tree.roots(), folders);
    const NewestRequest::Ticket rebuild = m_rebuilds.newest();
    const QString root = rootFolder();
    // The full count is set before the first request. With two open folders it is 3, and only the
    // third answer brings it to 0.
    m_followListings = int(folders.size());
    for (const auto& folder : folders) {
        const QString path = folder ? folder->url.toLocalFile() : root;
        const FileTreeLoader::Nodes listed = folder ? folder->children.value_or(FileTreeLoader::Nodes()) : tree.roots();
        // The worker keeps the nodes of what stayed and works out what changed, so that a folder of any
        // size is merged off the window.
        const auto held = std::make_shared<FileTreeLoader::Nodes>(listed);
        m_loader->relistLater(path, listed, [this, folder, held, rebuild, root](const FileTreeLoader::Nodes& merged,
                                                                             const std::optional<FileListingChange>& change) {
            // A rebuild or a change of scope since replaced what was asked about.
            if (m_rebuilds.isNewest(rebuild) && root == rootFolder())
                adoptListing(folder, *held, merged, change);
            // The tree shows the merged listing now; the one it replaced goes on the worker.
            m_loader->letGo(std::exchange(*held, {}));
            // Tested after adoptListing(), which may itself ask for another round. The flag is
            // cleared only by the answer that brings the count to 0; earlier ones stop at the
            // first condition. An outdated answer counts down too, or the round would never end.
            if (--m_followListings == 0 && std::exchange(m_followAgain, false))
                followDisk();
        });
    }
}

void FileTreeActions::adoptListing(const std::shared_ptr<FileNode>& folder, const QList<std::shared_ptr<FileNode>>& listed,
                                   const QList<std::shared_ptr<FileNode>>& merged, const std::optional<FileListingChange>& change)
{
    FileTreeState& tree = m_store.fileTree();
    // The lists hold shared pointers, so the comparison below asks whether the tree still has the
    // very same nodes in the same order, not whether the names agree.
    const QList<std::shared_ptr<FileNode>> current = folder ? folder->children.value_or(FileTreeLoader::Nodes()) : tree.roots();
    // Listed anew while the worker merged: the merge is of nodes the tree no longer holds; one more
    // round merges with the new ones.
    if (current != listed) {
        m_followAgain = true;
        return;
    }
    // A change that is present but empty means the folder is as it was, and the tree is left
    // alone. Without a change to apply, the whole merged list is set instead.
    if (change) {
        if (!change->isEmpty())
            tree.followListing(folder, merged, *change);
        return;
    }
    if (folder)
        tree.setChildren(folder, merged);
    else
        tree.setRoots(merged);
}

void FileTreeActions::toggleExpanded(const std::shared_ptr<FileNode>& node)
{
    if (!node->isDirectory)
        return;
    FileTreeState& tree = m_store.fileTree();
    tree.setExpanded(node, !node->isExpanded);
    // Read after setExpanded(), so this is the new state. A folder that already has children opens
    // with those; one without is listed now.
    if (node->isExpanded && !node->children)
        relist(node, false);
}

// Applies to the new listing only what differs between the two sets. With A and B open when asked
// and B and C open now, A is closed, C is opened and B is left as the listing has it. A folder the
// new listing lacks is passed over.
void FileTreeActions::keepFoldersOpenedMeanwhile(const QSet<QUrl>& openWhenAsked, const QSet<QUrl>& openNow)
{
    FileTreeState& tree = m_store.fileTree();
    for (const QUrl& closed : openWhenAsked - openNow) {
        if (const auto node = tree.findNode(closed))
            tree.setExpanded(node, false);
    }
    reopenFolders((openNow - openWhenAsked).values());
}

void FileTreeActions::reopenFolders(QList<QUrl> folders)
{
    // Outer folders first: a folder opened inside one opened meanwhile is only in the tree once the
    // outer one's listing is.
    std::sort(folders.begin(), folders.end(),
              [](const QUrl& left, const QUrl& right) { return left.path().size() < right.path().size(); });
    FileTreeState& tree = m_store.fileTree();
    // Each turn settles the shortest path left. A folder that is gone, or is no folder any more,
    // is dropped.
    while (!folders.isEmpty()) {
        const QUrl folder = folders.takeFirst();
        const auto node = tree.findNode(folder);
        if (!node || !node->isDirectory)
            continue;
        tree.setExpanded(node, true);
        if (node->children)
            continue;
        // The slash keeps siblings apart: "/r/ab" starts with "/r/a" but not with "/r/a/".
        const QString inside = cleanedPath(folder) + QLatin1Char('/');
        // Folders below this one are taken out of the queue, since their nodes do not exist until
        // its listing is back and the loop would drop them as missing. With "/r/a" and "/r/a/b",
        // the first is listed now and the second is opened by the call that follows its listing.
        QList<QUrl> within;
        for (auto later = folders.begin(); later != folders.end();) {
            if (cleanedPath(*later).startsWith(inside)) {
                within.append(*later);
                later = folders.erase(later);
            } else {
                ++later;
            }
        }
        relist(node, false, within.isEmpty() ? std::function<void()>() : [this, within] { reopenFolders(within); });
    }
}

// Lists one folder again if the tree has a node for it. Otherwise the whole tree is reloaded, and
// `expand` has no effect.
void FileTreeActions::refreshDirectory(const QString& folder, bool expand)
{
    const auto node = m_store.fileTree().findNode(QUrl::fromLocalFile(folder));
    if (!node || !node->isDirectory) {
        m_store.files().loadFileTree();
        return;
    }
    relist(node, expand);
}

// Lists the folder's children in the background. `expand` opens the folder first; false leaves it
// open or closed as it is. `listed` runs once the children are in the tree, so it can look them
// up.
void FileTreeActions::relist(const std::shared_ptr<FileNode>& node, bool expand, std::function<void()> listed)
{
    if (expand)
        m_store.fileTree().setExpanded(node, true);
    // The node is held until the listing arrives; if the tree was rebuilt meanwhile, the listing only
    // fills a node nobody shows any more.
    m_loader->listLater(node->url.toLocalFile(), [this, node, listed = std::move(listed)](const FileTreeLoader::Nodes& children) {
        m_store.fileTree().setChildren(node, children);
        if (listed)
            listed();
        // Only the folder the items went to holds them; another folder's listing (a move's source)
        // may well come back first.
        if (m_pendingSelection && m_pendingSelection->folder == cleanedPath(node->url))
            m_store.fileTree().selectNodesAt(std::exchange(m_pendingSelection, std::nullopt)->urls);
    });
}

// Waits for the listings still running and delivers the events queued for this object before the
// loader finishes its own part.
void FileTreeActions::finishListings()
{
    m_loader->waitForListings();
    QCoreApplication::sendPostedEvents(this);
    m_loader->finishListings();
}

// The order matters: a run's result is what asks for new listings, so the runs are waited for and
// delivered before the listings are.
void FileTreeActions::finishOperations()
{
    m_operations.waitForWork();
    QCoreApplication::sendPostedEvents(&m_operations);
    finishListings();
}

int FileTreeActions::writeToClipboard(const QList<QUrl>& urls)
{
    QClipboard* board = clipboard();
    if (!board)
        return m_clipboardChanges;
    // setMimeData() takes ownership, so the object is not deleted here. m_cutData only marks which
    // object was written, for isCutPending() to recognise.
    auto* data = new QMimeData;
    data->setUrls(urls);
    board->setMimeData(data);
    m_cutData = data;
    // Read after the write, so that a change announced during the write is already counted.
    return m_clipboardChanges;
}

void FileTreeActions::copyFileNodes(const QList<std::shared_ptr<FileNode>>& nodes)
{
    if (nodes.isEmpty())
        return;
    QList<QUrl> urls;
    for (const auto& node : nodes)
        urls.append(QUrl::fromLocalFile(cleanedPath(node->url)));
    writeToClipboard(urls);
    // writeToClipboard() marks its data as a Cut's. A Copy takes that mark back and clears the
    // URLs and count of an earlier Cut, so the next Paste copies.
    m_cutData = nullptr;
    m_store.fileTree().setCutFileURLs({});
    m_store.fileTree().setCutPasteboardChangeCount(-1);
}

void FileTreeActions::cutFileNodes(const QList<std::shared_ptr<FileNode>>& nodes)
{
    if (nodes.isEmpty())
        return;
    QList<QUrl> urls;
    for (const auto& node : nodes)
        urls.append(QUrl::fromLocalFile(cleanedPath(node->url)));
    // Written first, because the count to remember is the one after the write. If the write takes
    // it from 4 to 5, 5 is stored; the next clipboard change makes it 6 and the Cut is no longer
    // pending.
    const int count = writeToClipboard(urls);
    m_store.fileTree().setCutPasteboardChangeCount(count);
    m_store.fileTree().setCutFileURLs(QSet<QUrl>(urls.cbegin(), urls.cend()));
}

QList<QUrl> FileTreeActions::clipboardFileURLs() const
{
    QList<QUrl> urls;
    QClipboard* board = clipboard();
    const QMimeData* data = board ? board->mimeData() : nullptr;
    if (!data || !data->hasUrls())
        return urls;
    // Web addresses can be on the clipboard as URLs too; only local files are kept.
    for (const QUrl& url : data->urls()) {
        if (url.isLocalFile())
            urls.append(url);
    }
    return urls;
}

bool FileTreeActions::isCutPending() const
{
    const FileTreeState& tree = m_store.fileTree();
    // An empty set means that nothing was cut or that the Cut is used up; a different count means
    // that the clipboard changed since.
    if (tree.cutFileURLs().isEmpty() || tree.cutPasteboardChangeCount() != m_clipboardChanges)
        return false;
    // Another application that takes the clipboard makes it drop the data the Cut wrote.
    QClipboard* board = clipboard();
    return board && m_cutData && board->mimeData() == m_cutData.data();
}

// Finds the folder a Paste goes to: the given node decides, else the selection's anchor if it is
// still selected, else the first selected node, else the root folder. A folder takes the items
// itself; a file stands for the folder it is in, so "/a/b.txt" gives "/a".
QString FileTreeActions::pasteDestination(const std::shared_ptr<FileNode>& node) const
{
    std::shared_ptr<FileNode> reference = node;
    if (!reference) {
        const FileTreeState& tree = m_store.fileTree();
        const auto selected = tree.selectedNodes();
        for (const auto& candidate : selected) {
            if (tree.selectionAnchorId() && candidate->id == *tree.selectionAnchorId())
                reference = candidate;
        }
        if (!reference && !selected.isEmpty())
            reference = selected.first();
    }
    if (!reference)
        return rootFolder();
    const QString path = cleanedPath(reference->url);
    return reference->isDirectory ? path : folderOf(path);
}

void FileTreeActions::pasteFileNodes(const QString& folder)
{
    const QList<QUrl> urls = clipboardFileURLs();
    if (urls.isEmpty())
        return;
    // The pasted items are selected once the folder's listing is back.
    if (isCutPending()) {
        // The Cut is used up when the move is asked for, not when it ends, so a second Paste
        // meanwhile does not start the same move again.
        m_store.fileTree().setCutFileURLs({});
        m_store.fileTree().setCutPasteboardChangeCount(-1);
        moveLater(urls, folder, [this, folder](const QList<QUrl>& moved) {
            m_pendingSelection = PendingSelection {QDir::cleanPath(folder), moved};
        });
        return;
    }
    // `true` lets an item be pasted into the folder it is already in, which makes a duplicate
    // under a free name.
    copyLater(urls, folder, true, [this, folder](const QList<QUrl>& copies) {
        if (!copies.isEmpty())
            refreshDirectory(folder, true);
        m_pendingSelection = PendingSelection {QDir::cleanPath(folder), copies};
    });
}

// Copies the items one after another on the worker, then calls `done` with the copies that were
// made, perhaps none. A failed item does not stop the others; the failures are gathered into one
// alert.
void FileTreeActions::copyLater(const QList<QUrl>& urls, const QString& folder, bool duplicatingInPlace, Landed done)
{
    // Read before the run starts and handed over by value, so the worker can word its messages
    // without going to the settings.
    const L10n l10n = L10n::fromSettings();
    m_operations.run([this, urls, folder, duplicatingInPlace, l10n, stop = m_stop, done = std::move(done)]() -> BackgroundWorker::Finish {
        QList<QUrl> copies;
        QStringList problems;
        const QString dest = QDir::cleanPath(folder);
        for (const QUrl& url : urls) {
            const QString source = cleanedPath(url);
            const QString name = QFileInfo(source).fileName();
            // An import leaves an item that is already in place: with "/a" as destination, "/a/x"
            // is its own target. A Paste goes on and duplicates it.
            if (!duplicatingInPlace && dest + QLatin1Char('/') + name == source)
                continue;
            // A folder is not copied into itself or below itself, where the copy would become part
            // of its own source.
            if (FileSystemActions::landsInside(dest, source))
                continue;
            // Chosen just before each copy, when the earlier ones have already been made, as two
            // sources from different folders may share a name.
            const QString target = FileSystemActions::freeTarget(dest, name);
            QStringList skipped;
            if (const Result<void> copied = FileSystemActions::copyItem(source, target, &skipped, stop.get()); copied.ok())
                copies.append(QUrl::fromLocalFile(target));
            else
                problems.append(name + QStringLiteral(": ") + l10n.failure(copied.reason()));
            // A folder can be copied and still have items left out. It then counts among the
            // copies, and the alert names what was skipped.
            for (const QString& item : skipped)
                problems.append(item + QStringLiteral(": ")
                                + l10n.text(QStringLiteral("not a file, folder or link, so it was not copied"),
                                            QStringLiteral("ファイル・フォルダ・リンクではないためコピーしませんでした")));
        }
        return [this, done, copies, problems] {
            if (!problems.isEmpty())
                m_store.fileTree().setOperationAlert(
                    FileOperationAlert {FileOperationAlert::Kind::CopyIncomplete, problems.join(QLatin1Char('\n'))});
            done(copies);
        };
    });
}

// Unlike rootFolder(), this does not fall back to the home folder: without a project, a drop that
// names no folder has no destination and its callers do nothing.
std::optional<QString> FileTreeActions::defaultDropFolder(const std::optional<QString>& folder) const
{
    if (folder)
        return folder;
    const ProjectSelection& scope = m_store.scope().projectSelection();
    if (!scope.isProject())
        return std::nullopt;
    return scope.project()->folderPath();
}

void FileTreeActions::moveItems(const QList<QUrl>& urls, const std::optional<QString>& folder)
{
    if (const std::optional<QString> destination = defaultDropFolder(folder))
        moveLater(urls, *destination, [](const QList<QUrl>&) {});
}

// Moves the items on the worker, then points open tabs at the new places, lists the folders
// concerned again and calls `done` with the new URLs. Items that could not be moved are reported
// together and do not hold up the rest.
void FileTreeActions::moveLater(const QList<QUrl>& urls, const QString& folder, Landed done)
{
    struct Move {
        QString source;
        QString target;
    };
    QStringList sources;
    for (const QUrl& url : urls)
        sources.append(cleanedPath(url));
    // Entered before the run is queued, so that a rename or save asked for while the move waits
    // its turn already finds these paths.
    const quint64 ticket = beginDeparture(Departure::Move, sources, QDir::cleanPath(folder));
    m_operations.run([this, urls, folder, ticket, stop = m_stop, done = std::move(done)]() -> BackgroundWorker::Finish {
        QList<Move> moves;
        QStringList failures;
        const QString dest = QDir::cleanPath(folder);
        // Checked when the run starts, as the folder may have gone while the run waited. The
        // finish is returned in any case, so the ticket is always given back.
        if (QFileInfo(folder).isDir()) {
            for (const QUrl& url : urls) {
                const QString source = cleanedPath(url);
                // An item already in the destination stays under its name: moving "/a/x" to "/a"
                // would otherwise look for a free name and rename it. A folder cannot go inside
                // itself.
                if (folderOf(source) == dest || FileSystemActions::landsInside(dest, source))
                    continue;
                const QString target = FileSystemActions::freeTarget(dest, QFileInfo(source).fileName());
                if (const Result<void> moved = FileSystemActions::moveItem(source, target, stop.get()); moved.ok())
                    moves.append(Move {source, target});
                else
                    failures.append(QFileInfo(source).fileName() + QStringLiteral(": ") + moved.error());
            }
        }
        return [this, moves, failures, dest, ticket, done] {
            m_departures.erase(ticket);
            QList<QUrl> moved;
            QStringList sourceFolders;
            for (const Move& move : moves) {
                updateOpenFilePaths(move.source, move.target);
                moved.append(QUrl::fromLocalFile(move.target));
                // Each folder is noted once, so ten items moved out of one folder cause one
                // listing of it.
                if (!sourceFolders.contains(folderOf(move.source)))
                    sourceFolders.append(folderOf(move.source));
            }
            if (!moved.isEmpty()) {
                for (const QString& sourceFolder : sourceFolders) {
                    const auto node = m_store.fileTree().findNode(QUrl::fromLocalFile(sourceFolder));
                    if (node && node->isDirectory)
                        relist(node, false);
                    else
                        m_store.files().loadFileTree();
                }
                // The destination is opened as well, to show what arrived; the source folders
                // above stay open or closed as they were.
                refreshDirectory(dest, true);
            }
            if (!failures.isEmpty())
                m_store.fileTree().setOperationAlert(
                    FileOperationAlert {FileOperationAlert::Kind::MoveFailed, failures.join(QLatin1Char('\n'))});
            done(moved);
        };
    });
}

void FileTreeActions::importDroppedFiles(const QList<QUrl>& urls, const std::optional<QString>& folder)
{
    const std::optional<QString> destination = defaultDropFolder(folder);
    if (!destination)
        return;
    // `false` leaves items alone that already are in the folder. Dropped items, unlike pasted
    // ones, are not selected afterwards.
    copyLater(urls, *destination, false, [this, folder = *destination](const QList<QUrl>& copies) {
        if (!copies.isEmpty())
            refreshDirectory(folder, true);
    });
}

void FileTreeActions::trashFileNodes(const QList<std::shared_ptr<FileNode>>& nodes)
{
    if (nodes.isEmpty())
        return;
    // The worker gets copies of the paths, names and ids, not the nodes, which the tree may change
    // or replace during the run.
    QStringList paths;
    QStringList names;
    QList<QUuid> nodeIds;
    for (const auto& node : nodes) {
        paths.append(cleanedPath(node->url));
        names.append(node->name);
        nodeIds.append(node->id);
    }
    const quint64 ticket = beginDeparture(Departure::Trash, paths);
    m_operations.run([this, paths, names, nodeIds, ticket]() -> BackgroundWorker::Finish {
        QStringList trashed;
        QStringList failures;
        for (int index = 0; index < paths.size(); ++index) {
            // Each item is trashed on its own, so one failure leaves the others done; only those
            // that went have their tabs closed below.
            if (const Result<void> moved = FileSystemActions::moveToTrash(paths[index]); moved.ok())
                trashed.append(paths[index]);
            else
                failures.append(names[index] + QStringLiteral(": ") + moved.error());
        }
        return [this, trashed, failures, nodeIds, ticket] {
            // Read when the run has ended, not when it began, because holdSave() may have taken
            // tabs out meanwhile. Copied before the entry is erased.
            const QHash<QUuid, QString> textsAsked = m_departures[ticket].textsAsked;
            m_departures.erase(ticket);
            QStringList trashedFolders;
            for (const QString& path : trashed) {
                // Ids are gathered first and closed afterwards, since closing a tab changes the
                // list this loop walks.
                QList<QUuid> closing;
                for (const OpenFile& file : m_store.fileTabs().openFiles()) {
                    // What the user typed after asking for the trash is not thrown away with the file.
                    const auto asked = textsAsked.constFind(file.id);
                    // A tab with unsaved text "ab" at the request closes if it still holds "ab"
                    // and stays if it now holds "abc". It also stays if it has unsaved changes but
                    // no remembered text, as after holdSave(). A tab without unsaved changes
                    // closes.
                    const bool typedSince = file.hasChanges && (asked == textsAsked.cend() || *asked != file.content);
                    if (FileSystemActions::isSameOrInside(cleanedPath(file.url), path) && !typedSince)
                        closing.append(file.id);
                }
                for (const QUuid& fileId : closing)
                    m_store.files().closeFileTab(fileId);
                if (!trashedFolders.contains(folderOf(path)))
                    trashedFolders.append(folderOf(path));
            }
            FileTreeState& tree = m_store.fileTree();
            if (!trashedFolders.isEmpty()) {
                QSet<QUuid> selection = tree.selectedNodeIds();
                for (const QUuid& nodeId : nodeIds)
                    selection.remove(nodeId);
                tree.setSelectedNodeIds(selection);
                for (const QString& folder : trashedFolders)
                    refreshDirectory(folder, false);
            }
            if (!failures.isEmpty())
                tree.setOperationAlert(
                    FileOperationAlert {FileOperationAlert::Kind::TrashFailed, failures.join(QLatin1Char('\n'))});
        };
    });
}

// Enters a move or trash run under a ticket of its own, which the run's finish must erase; until
// then the paths count as on their way. Only for the trash are the texts of the tabs at or below
// the paths remembered, as a move closes no tab.
quint64 FileTreeActions::beginDeparture(Departure kind, const QStringList& paths, const QString& destination)
{
    Leaving leaving {kind, paths, destination, {}};
    if (kind == Departure::Trash) {
        for (const OpenFile& file : m_store.fileTabs().openFiles()) {
            for (const QString& path : paths) {
                if (FileSystemActions::isSameOrInside(cleanedPath(file.url), path))
                    leaving.textsAsked.insert(file.id, file.content);
            }
        }
    }
    const quint64 ticket = ++m_nextDeparture;
    m_departures.emplace(ticket, std::move(leaving));
    return ticket;
}

// Finds the runs that concern a path. While "/a/b" moves to "/d", "/a/b" and "/a/b/c" are reached
// in either mode. "/a", which holds the source, and "/d", the destination, are reached only with
// Reach::Touched.
std::vector<quint64> FileTreeActions::departuresReaching(const QString& path, Reach reach) const
{
    const QString cleaned = QDir::cleanPath(path);
    const bool touched = reach == Reach::Touched;
    std::vector<quint64> tickets;
    for (const auto& [ticket, leaving] : m_departures) {
        const bool reachesPath = std::any_of(leaving.paths.cbegin(), leaving.paths.cend(), [&](const QString& source) {
            return FileSystemActions::isSameOrInside(cleaned, source) || (touched && FileSystemActions::isSameOrInside(source, cleaned));
        });
        const bool holdsDestination = touched && !leaving.destination.isEmpty()
                                      && FileSystemActions::isSameOrInside(leaving.destination, cleaned);
        if (reachesPath || holdsDestination)
            tickets.push_back(ticket);
    }
    return tickets;
}

FileTreeActions::Departure FileTreeActions::departureOf(const QString& path, Reach reach) const
{
    // Several runs may reach the path; the kind that comes last in the enum's order wins, and None
    // remains when no run does.
    Departure found = Departure::None;
    for (const quint64 ticket : departuresReaching(path, reach))
        found = std::max(found, m_departures.at(ticket).kind);
    return found;
}

FileTreeActions::Departure FileTreeActions::holdSave(const QUuid& fileId, const QString& path)
{
    // The text the user wanted saved is theirs now: the trash leaves its tab open.
    Departure found = Departure::None;
    // Reach::Leaving is enough for a save: it matters whether the file itself goes, not whether a
    // folder above it holds something that does.
    for (const quint64 ticket : departuresReaching(path, Reach::Leaving)) {
        Leaving& leaving = m_departures.at(ticket);
        // Without a remembered text, the trash's finish takes unsaved changes in this tab as typed
        // since and does not close it.
        leaving.textsAsked.remove(fileId);
        found = std::max(found, leaving.kind);
    }
    return found;
}

void FileTreeActions::renameFileNode(const std::shared_ptr<FileNode>& node, const QString& typedName)
{
    FileTreeState& tree = m_store.fileTree();
    // Ends the name editing before any check, so it is over whether or not the rename goes
    // through.
    tree.setRenamingNodeId(std::nullopt);
    const QString name = typedName.trimmed();
    // A slash would turn the rename into a move to another folder. Spaces around the name are
    // already trimmed: " new.txt " for "/a/old.txt" gives "/a/new.txt".
    if (name.isEmpty() || name == node->name || name.contains(QLatin1Char('/')))
        return;
    const QString source = cleanedPath(node->url);
    const QString target = folderOf(source) + QLatin1Char('/') + name;
    // Renamed now, the item (or what it holds) would vanish from under the worker's run, or take a place
    // the run is emptying, and the run's result would then point the tabs at the wrong place.
    if (const Departure departure = std::max(departureOf(source, Reach::Touched), departureOf(target, Reach::Touched));
        departure != Departure::None) {
        const L10n l10n = L10n::fromSettings();
        tree.setOperationAlert(FileOperationAlert {FileOperationAlert::Kind::Rename,
                                                   departure == Departure::Trash ? l10n.renameRefusedWhileTrashing(node->name)
                                                                                 : l10n.renameRefusedWhileMoving(node->name)});
        return;
    }
    // exists() follows links and says no for one whose target is gone, so a link is asked about
    // separately; its name is taken all the same.
    if (QFileInfo::exists(target) || QFileInfo(target).isSymLink()) {
        tree.setOperationAlert(FileOperationAlert {FileOperationAlert::Kind::Rename, QStringLiteral("\"%1\" already exists.").arg(name)});
        return;
    }
    if (const Result<void> moved = FileSystemActions::moveItem(source, target); !moved.ok()) {
        tree.setOperationAlert(FileOperationAlert {FileOperationAlert::Kind::Rename, moved.error()});
        return;
    }
    // Only after the disk has the new name: a failed rename returns above with the tabs still on
    // the old path.
    updateOpenFilePaths(source, target);
    // Without a parent node in the tree there is no single folder to list, so the whole tree is
    // loaded again.
    if (const auto parent = tree.findParentNode(node))
        relist(parent, false);
    else
        m_store.files().loadFileTree();
}

QList<QUrl> FileTreeActions::beginTreeDrag(const std::shared_ptr<FileNode>& node)
{
    FileTreeState& tree = m_store.fileTree();
    const auto targets = tree.actionTargets(node);
    // A drag of one item also makes it the selection and the anchor. A drag of several leaves the
    // selection as it is.
    if (targets.size() == 1) {
        tree.setSelectedNodeIds({node->id});
        tree.setSelectionAnchorId(node->id);
    }
    QList<QUrl> urls;
    for (const auto& target : targets)
        urls.append(QUrl::fromLocalFile(cleanedPath(target->url)));
    return urls;
}

// Makes the path for a new item, or none when the name does not lead below the folder. In "/a",
// "b/c.txt" gives "/a/b/c.txt" and "/b" gives "/a/b"; "../x" comes out as "/x" and is refused, as
// is ".", which is the folder itself.
std::optional<QString> FileTreeActions::creationTarget(const QString& parent, const QString& name)
{
    if (name.isEmpty())
        return std::nullopt;
    // The name is a path below the folder, even when it begins with "/"; it may not climb out of it.
    const QString folder = QDir::cleanPath(parent);
    const QString target = QDir::cleanPath(folder + QLatin1Char('/') + name);
    if (target == folder || !FileSystemActions::isSameOrInside(target, folder))
        return std::nullopt;
    return target;
}

// Points the tabs of a moved file, or of files inside a moved folder, at the new place. From
// "/a/b" to "/d/b", "/a/b/c.txt" keeps its part "/c.txt" and becomes "/d/b/c.txt"; "/a/bc.txt"
// fails the test with the slash and is left alone.
void FileTreeActions::updateOpenFilePaths(const QString& oldPath, const QString& newPath)
{
    // Reading through openFiles() brings the editors' unsaved texts into this copy, which matters
    // because setOpenFiles() below discards texts still held by editors.
    QList<OpenFile> files = m_store.fileTabs().openFiles();
    bool changed = false;
    for (OpenFile& file : files) {
        const QString path = cleanedPath(file.url);
        QString moved;
        if (path == oldPath)
            moved = newPath;
        else if (path.startsWith(oldPath + QLatin1Char('/')))
            moved = newPath + path.mid(oldPath.size());
        else
            continue;
        file.url = QUrl::fromLocalFile(moved);
        // Our own move: the file the tab opened is at its new place now.
        file.openedIdentity = OpenFilePath::identity(file.url);
        changed = true;
        // The watcher was given the old path, so a text tab's watch is ended and begun again at
        // the new one under the same tab id.
        if (file.kind == FileKind::Text) {
            m_store.services().openFileWatcher().unwatch(file.id);
            m_store.services().openFileWatcher().watch(file.id, moved);
        }
    }
    // The list is stored once, after all tabs are corrected, and not at all when no tab was
    // concerned.
    if (changed)
        m_store.fileTabs().setOpenFiles(files);
}
