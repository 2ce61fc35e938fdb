#pragma once

#include <string>

namespace WorkingDirectory {

// The folder the helper runs in, as the calling shell names it ($PWD when it is that folder, so that
// symbolic links in the path are kept), or empty when it cannot be told.
std::string current();

// `path` when it is absolute, else `path` below `base`.
std::string absolute(const std::string& path, const std::string& base);

}  // namespace WorkingDirectory
