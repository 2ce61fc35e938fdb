#pragma once

#include <QString>

// Questions about absolute paths that are answered from their text alone, without the file system.
namespace FolderPath {

// `path` is `folder` itself or lies below it, compared by whole path components after "." and ".."
// are resolved: "/a/bc" is not inside "/a/b", everything absolute is inside "/".
bool contains(const QString& folder, const QString& path);

}  // namespace FolderPath
