/*
 * Lists folders on one worker and hands the results to callbacks on the loader's thread. Each
 * listing request posts a job that does the disk work and returns a closure, which then calls the
 * callback with the nodes. buildLater() can add an early result while the worker still reads; from
 * then on the worker must not change those nodes.
 */
#include "FileTreeLoader.h"

#include "FileTreeService.h"

#include <QMetaObject>

namespace {

void restoreExpansion(const FileTreeLoader::Nodes& nodes, const QSet<QUrl>& expanded, const FileTreeService& lister)
{
    for (const auto& node : nodes) {
        if (!node->isDirectory || !expanded.contains(node->url))
            continue;
        // Children already present are kept; only a null list is read from the disk.
        if (!node->children)
            node->children = lister.loadChildren(node->url.toLocalFile());
        node->isExpanded = true;
        restoreExpansion(*node->children, expanded, lister);
    }
}

}  // namespace

FileTreeLoader::FileTreeLoader(QObject* parent) : QObject(parent) {}

FileTreeLoader::~FileTreeLoader() = default;

void FileTreeLoader::listLater(const QString& folder, Done done)
{
    post([folder] { return FileTreeService().loadChildren(folder); }, std::move(done));
}

void FileTreeLoader::relistLater(const QString& folder, const Nodes& listed, Relisted done)
{
    // The job holds its own copy of the list, so the nodes live on even if the tree drops them
    // meanwhile.
    m_worker.run([folder, listed, done = std::move(done)]() -> BackgroundWorker::Finish {
        Nodes merged = FileTreeService().loadChildren(folder, listed);
        std::optional<FileListingChange> change = FileListingChange::between(listed, merged);
        // Nothing changed: the fresh list is let go here rather than on the window's thread, where
        // freeing a hundred thousand entries is a hold of its own.
        if (change && change->isEmpty())
            merged = listed;
        return [done, merged = std::move(merged), change = std::move(change)] { done(merged, change); };
    });
}

void FileTreeLoader::letGo(Nodes nodes)
{
    m_worker.run([nodes = std::move(nodes)]() -> BackgroundWorker::Finish { return {}; });
}

void FileTreeLoader::buildLater(const QString& root, const QSet<QUrl>& expanded, Done done, Done first)
{
    Done early;
    if (first) {
        early = [this, first = std::move(first)](const Nodes& nodes) {
            // This runs on the worker, so the nodes travel by a queued call, which is dropped if
            // the loader is destroyed first.
            QMetaObject::invokeMethod(this, [first, nodes] { first(nodes); }, Qt::QueuedConnection);
        };
    }
    post([root, expanded, early] { return build(root, expanded, early); }, std::move(done));
}

FileTreeLoader::Nodes FileTreeLoader::build(const QString& root, const QSet<QUrl>& expanded, const Done& first)
{
    const FileTreeService lister;
    QSet<const FileNode*> handedOver;
    Done early;
    if (first) {
        early = [&handedOver, &first](const Nodes& nodes) {
            for (const auto& node : nodes)
                handedOver.insert(node.get());
            first(nodes);
        };
    }
    Nodes roots = lister.loadChildren(root, kFirstRows, early);
    // A root of 1000 items never calls early, so the set stays empty and its nodes are opened in
    // place; with 1001, the first 1000 are in it.
    if (!handedOver.isEmpty()) {
        // Those nodes are the GUI thread's now: an open folder among them is listed into a node of its own.
        for (auto& node : roots) {
            if (node->isDirectory && expanded.contains(node->url) && handedOver.contains(node.get()))
                node = std::make_shared<FileNode>(node->name, node->url, true);
        }
    }
    // Comes after the swap, since it writes children and isExpanded into nodes that the GUI thread
    // could otherwise be reading.
    restoreExpansion(roots, expanded, lister);
    return roots;
}

void FileTreeLoader::waitForListings()
{
    m_worker.waitForWork();
}

void FileTreeLoader::post(std::function<Nodes()> work, Done done)
{
    m_worker.run([work = std::move(work), done = std::move(done)]() -> BackgroundWorker::Finish {
        Nodes nodes = work();
        return [done, nodes = std::move(nodes)] { done(nodes); };
    });
}
