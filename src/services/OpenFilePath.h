#pragma once

#include <QString>
#include <QUrl>

// Tells whether two file URLs name one file, whatever their spelling: "a/../b.txt", a second slash or
// a symbolic link on the way all lead to the same tab.
namespace OpenFilePath {

// The file's canonical path (links resolved) when it exists, else the canonical path of its nearest
// existing folder with the rest of the path cleaned after it (a dangling link counts by its target). Reads the file system, so it is cheap but
// not free.
QString identity(const QUrl& url);

}  // namespace OpenFilePath
