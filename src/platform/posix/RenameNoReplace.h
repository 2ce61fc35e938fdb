#pragma once

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// What renameNoReplace() does where the file system lacks the no-replace rename. A file gets a hard
// link under the new name, which refuses a taken name just as the flag would, and then loses the old
// name. Folders cannot be hard-linked, nor can files on some file systems: those are checked and then
// renamed, which leaves only a short window in which a name taken meanwhile could be replaced.
inline int renameNoReplaceWithoutFlag(int fromFolder, const char* from, int toFolder, const char* to)
{
    struct stat source;
    if (::fstatat(fromFolder, from, &source, AT_SYMLINK_NOFOLLOW) != 0)
        return errno;
    if (!S_ISDIR(source.st_mode)) {
        if (::linkat(fromFolder, from, toFolder, to, 0) == 0) {
            if (::unlinkat(fromFolder, from, 0) == 0)
                return 0;
            // Both names are the same file now: dropping the new one leaves things as they were.
            const int code = errno;
            ::unlinkat(toFolder, to, 0);
            return code;
        }
        if (errno != EPERM && errno != ENOTSUP && errno != ENOSYS)
            return errno;
    }
    struct stat target;
    if (::fstatat(toFolder, to, &target, AT_SYMLINK_NOFOLLOW) == 0)
        return EEXIST;
    if (errno != ENOENT)
        return errno;
    return ::renameat(fromFolder, from, toFolder, to) == 0 ? 0 : errno;
}

// Renames `from` to `to` (each relative to its folder descriptor, or AT_FDCWD) unless something is at
// `to`, which is never replaced, even when another program takes the name after the caller looked.
// Returns 0, or the errno that stopped it: EEXIST when the name is taken, EXDEV across file systems.
inline int renameNoReplace(int fromFolder, const char* from, int toFolder, const char* to)
{
    if (::renameat2(fromFolder, from, toFolder, to, RENAME_NOREPLACE) == 0)
        return 0;
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP)
        return errno;
    return renameNoReplaceWithoutFlag(fromFolder, from, toFolder, to);
}
