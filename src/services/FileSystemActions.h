#pragma once

#include "Result.h"

#include <QString>
#include <QStringList>

#include <atomic>

// The file operations of the file tree, on plain paths. Each one either completes or leaves the source
// as it was, and tells why it failed in `error` (when given) in words for the user.
namespace FileSystemActions {

// `dest`/`name` when nothing is there, else the first free "stem n.ext" for n = 2, 3, ... ("notes 2.md",
// "Makefile 2", "archive.tar 2.gz", a folder "release 2.1").
QString freeTarget(const QString& dest, const QString& name);

// Whether `path` is `folder` itself or lies below it (plain path test on cleaned paths).
bool isSameOrInside(const QString& path, const QString& folder);

// Whether a copy or move of `source` into `destination` would land in `source` itself or below it,
// by the paths as written or, for a folder, by where they really lead (a link into the folder).
bool landsInside(const QString& destination, const QString& source);

// Copies a file or a whole folder to `target`, where nothing may be yet. Symbolic links are copied as
// links (never followed), so a link to an ancestor cannot make the copy endless; a pipe, socket or
// device is never opened but left out, and its path from the copied item's folder is added to
// `skipped`. A tree that keeps growing into itself stops at a fixed depth. A copy that fails half way,
// or is stopped through `stop`, removes what it made, and only that.
Result<void> copyItem(const QString& source, const QString& target, QStringList* skipped = nullptr,
                      const std::atomic_bool* stop = nullptr);

// Moves a file or folder to `target`, where nothing may be yet. Within one file system this is a
// rename; across file systems the item is copied first and the source removed only once the copy is
// complete (a failed copy, or one that had to leave out a pipe, socket or device, is removed and the
// source kept).
Result<void> moveItem(const QString& source, const QString& target, const std::atomic_bool* stop = nullptr);

// Moves the item to the desktop's trash. Fails, with the item put back where it was, when the trash
// reports no proper place for it (a trash that could not be set up).
Result<void> moveToTrash(const QString& path);

}  // namespace FileSystemActions
