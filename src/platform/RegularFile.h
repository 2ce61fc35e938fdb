#pragma once

#include "FileReadError.h"

#include <QByteArray>
#include <QString>

// Reading files whose paths the app does not control (definitions, lists, settings, files a click or a
// request names) so that no path can hang or exhaust the app: only a regular file is read (links are
// followed), a FIFO or device is never waited on, and never more than the caller's limit is taken.
namespace RegularFile {

// The whole file, when the path leads to a regular file of at most `limit` bytes.
Result<QByteArray, FileReadError> read(const QString& path, qint64 limit);

// The last `count` bytes of a regular file of any size (the whole file when it is shorter).
Result<QByteArray, FileReadError> readTail(const QString& path, qint64 count);

// Succeeds when the path leads to a regular file, else fails saying why not; reads none of it.
Result<void, FileReadError> check(const QString& path);

}  // namespace RegularFile
