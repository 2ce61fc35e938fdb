/*
 * Compares cleaned path text by prefix; links are not resolved.
 */
#include "FolderPath.h"

#include <QDir>

namespace FolderPath {

bool contains(const QString& folder, const QString& path)
{
    const QString cleanFolder = QDir::cleanPath(folder);
    const QString cleanPath = QDir::cleanPath(path);
    if (cleanFolder.isEmpty() || cleanPath.isEmpty())
        return false;
    // Adding the separator as below would give "//", which "/a" does not start with.
    if (cleanFolder == QLatin1String("/"))
        return cleanPath.startsWith(QLatin1Char('/'));
    return cleanPath == cleanFolder || cleanPath.startsWith(cleanFolder + QLatin1Char('/'));
}

}  // namespace FolderPath
