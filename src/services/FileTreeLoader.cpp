#include "FileTreeLoader.h"

#include "FileTreeService.h"


namespace {

void restoreExpansion(const FileTreeLoader::Nodes& nodes, const QSet<QUrl>& expanded, const FileTreeService& lister)
{
    for (const auto& node : nodes) {
        if (!node->isDirectory || !expanded.contains(node->url))
            continue;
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

void FileTreeLoader::buildLater(const QString& root, const QSet<QUrl>& expanded, Done done)
{
    post([root, expanded] { return build(root, expanded); }, std::move(done));
}

FileTreeLoader::Nodes FileTreeLoader::build(const QString& root, const QSet<QUrl>& expanded)
{
    const FileTreeService lister;
    Nodes roots = lister.loadChildren(root);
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
