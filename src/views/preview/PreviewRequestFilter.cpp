#include "PreviewRequestFilter.h"

#include <QDir>
#include <QFileInfo>
#include <QMetaObject>

namespace {

// The real path of `path`: an existing file's canonical path, else the canonical path of its nearest
// existing parent with the rest appended, so a link anywhere on the way cannot lead outside.
QString resolved(const QString& path)
{
    const QString clean = QDir::cleanPath(path);
    QFileInfo info(clean);
    if (info.exists())
        return info.canonicalFilePath();
    QString rest = info.fileName();
    QString parent = info.path();
    while (!parent.isEmpty() && parent != QLatin1String("/") && !QFileInfo::exists(parent)) {
        rest = QFileInfo(parent).fileName() + QLatin1Char('/') + rest;
        parent = QFileInfo(parent).path();
    }
    const QString base = QFileInfo(parent).canonicalFilePath();
    return QDir::cleanPath((base.isEmpty() ? parent : base) + QLatin1Char('/') + rest);
}

}  // namespace

PreviewRequestFilter::PreviewRequestFilter(QObject* parent) : QWebEngineUrlRequestInterceptor(parent) {}

void PreviewRequestFilter::setAllowedFolder(const QString& folder)
{
    m_folder = folder;
}

bool PreviewRequestFilter::allows(const QUrl& url, const QString& folder)
{
    if (folder.isEmpty() || !url.isLocalFile() || !url.host().isEmpty())
        return false;
    QString root = resolved(folder);
    if (root.isEmpty())
        return false;
    if (!root.endsWith(QLatin1Char('/')))
        root += QLatin1Char('/');
    const QString target = resolved(url.toLocalFile());
    return target.startsWith(root);
}

void PreviewRequestFilter::interceptRequest(QWebEngineUrlRequestInfo& info)
{
    const QUrl url = info.requestUrl();
    // Data URLs never leave the page; everything else must be a file of the folder.
    if (url.scheme() == QLatin1String("data") || allows(url, m_folder))
        return;
    info.block(true);
    QMetaObject::invokeMethod(this, [this, url] { emit refused(url); }, Qt::QueuedConnection);
}
