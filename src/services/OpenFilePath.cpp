#include "OpenFilePath.h"

#include <QDir>
#include <QFileInfo>

QString OpenFilePath::identity(const QUrl& url)
{
    QString path = QDir::cleanPath(QFileInfo(url.toLocalFile()).absoluteFilePath());
    const QString canonical = QFileInfo(path).canonicalFilePath();
    if (!canonical.isEmpty())
        return canonical;
    // A dangling link leads where a write through it would create its file.
    for (int hops = 0; hops < 40 && QFileInfo(path).isSymLink(); ++hops)
        path = QDir::cleanPath(QFileInfo(path).symLinkTarget());
    // A file that is gone is still placed by the folders that lead to it.
    QString rest = QFileInfo(path).fileName();
    QString parent = QFileInfo(path).path();
    while (parent != QLatin1String("/") && !QFileInfo::exists(parent)) {
        rest = QFileInfo(parent).fileName() + QLatin1Char('/') + rest;
        parent = QFileInfo(parent).path();
    }
    const QString base = QFileInfo(parent).canonicalFilePath();
    return QDir::cleanPath((base.isEmpty() ? parent : base) + QLatin1Char('/') + rest);
}
