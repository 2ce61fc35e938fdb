#include "OpenFilePath.h"

#include <QDir>
#include <QFileInfo>

QString OpenFilePath::identity(const QUrl& url)
{
    const QString path = url.toLocalFile();
    const QString canonical = QFileInfo(path).canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(QFileInfo(path).absoluteFilePath()) : canonical;
}
