#pragma once

#include "BackgroundWorker.h"
#include "FileListingChange.h"
#include "FileNode.h"

#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

// Lists folders of the file tree on a worker thread, so that a folder of any size never holds the
// window. Results come back on the loader's thread (the GUI thread) through the callback of their
// request; requests still running when the loader goes are waited for and their callbacks dropped.
class FileTreeLoader : public QObject {
    Q_OBJECT

public:
    using Nodes = QList<std::shared_ptr<FileNode>>;
    using Done = std::function<void(const Nodes&)>;

    explicit FileTreeLoader(QObject* parent = nullptr);
    ~FileTreeLoader() override;

    // One level of `folder` (FileTreeService::loadChildren()).
    void listLater(const QString& folder, Done done);
    // The listing merged with the nodes it was listed into, and how it differs from them (none when
    // their order changed).
    using Relisted = std::function<void(const Nodes& merged, const std::optional<FileListingChange>& change)>;
    // `folder` listed again beside its `listed` nodes (FileTreeService::loadChildren(folder, listed)),
    // compared with them on the worker too, so that a folder of any size is merged off the window.
    void relistLater(const QString& folder, const Nodes& listed, Relisted done);

    // Drops the nodes on the worker: freeing a list of a hundred thousand entries is a hold of its own,
    // so the window's thread hands over the last reference to a listing it replaced.
    void letGo(Nodes nodes);

    // The whole tree below `root`: its top level, and below every listed folder whose URL is in
    // `expanded` its children, listed and marked expanded, level by level. A folder not in the set is
    // neither listed nor entered, so a symbolic link back to an ancestor is only followed as far as
    // the user opened it before. With `first`, a root of more than kFirstRows items hands the first
    // kFirstRows read from the disk over to it, in order among themselves and unopened, while the rest
    // is read; `done` then has those same nodes at their places in the whole order, except the folders
    // among them it opens, made anew.
    void buildLater(const QString& root, const QSet<QUrl>& expanded, Done done, Done first = {});

    // The tree buildLater() hands over, built on the calling thread; `first` is called there too.
    static Nodes build(const QString& root, const QSet<QUrl>& expanded, const Done& first = {});

    // A window's worth of rows, and then some.
    static constexpr int kFirstRows = 1000;

    // Waits until every listing asked for so far has run; their callbacks are then queued on the event
    // loop.
    void waitForListings();
    // Runs the listings asked for so far to their end and hands their results back here, with any
    // listings those results ask for in turn.
    void finishListings() { m_worker.finishAll(); }

private:
    void post(std::function<Nodes()> work, Done done);

    // One thread keeps the results in the order of the requests.
    BackgroundWorker m_worker;
};
