/*
 * Finds the process's folder and joins relative paths to a base purely as text, without resolving
 * ".." or symbolic links.
 */
#include "WorkingDirectory.h"

#include <climits>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace WorkingDirectory {

namespace {
bool sameFile(const char* first, const char* second)
{
    struct stat a {};
    struct stat b {};
    return ::stat(first, &a) == 0 && ::stat(second, &b) == 0 && a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}
}  // namespace

std::string current()
{
    const char* logical = std::getenv("PWD");
    // PWD is inherited text and can be stale, so its device and inode must match those of the real
    // folder.
    if (logical && logical[0] == '/' && sameFile(logical, "."))
        return logical;
    char physical[PATH_MAX];
    if (::getcwd(physical, sizeof(physical)))
        return physical;
    return {};
}

std::string absolute(const std::string& path, const std::string& base)
{
    if (!path.empty() && path.front() == '/')
        return path;
    // Base "/" with "a" gives "/a", not "//a"; an empty base leaves the path relative.
    if (base.empty() || base.back() == '/')
        return base + path;
    return base + "/" + path;
}

}  // namespace WorkingDirectory
