/*
 * Reads a prompt file whole, or explains why it cannot. The file is opened first and then examined
 * through its descriptor, so the type and size checks concern the very file that is read, even if
 * the path is replaced meanwhile. The size is checked twice, before reading and as the bytes come
 * in, and the deadline before each read.
 */
#include "PromptFile.h"

#include "FileDescriptor.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace PromptFile {

namespace {

std::string kindOf(unsigned mode)
{
    if (S_ISDIR(mode))
        return "a folder";
    if (S_ISFIFO(mode))
        return "a FIFO (named pipe)";
    if (S_ISCHR(mode))
        return "a character device";
    if (S_ISBLK(mode))
        return "a block device";
    if (S_ISSOCK(mode))
        return "a socket";
    return "a special file";
}

HelperFailure notRegular(const std::string& path, unsigned mode)
{
    return {"the prompt file " + path + " is " + kindOf(mode) + ", not a regular file; write the prompt to a regular file"};
}

HelperFailure unreadable(const std::string& path, int error)
{
    return {"cannot read the prompt file " + path + ": " + std::strerror(error)};
}

HelperFailure tooLarge(const std::string& path, std::size_t size, std::size_t maxBytes)
{
    return {"the prompt file " + path + " is " + std::to_string(size) + " bytes, more than the " + std::to_string(maxBytes)
            + " bytes that one request to Brindlow can carry; shorten the prompt"};
}

}  // namespace

Result<std::string, HelperFailure> read(const std::string& path, std::size_t maxBytes, const Deadline& deadline)
{
    // Non-blocking, so that opening a FIFO without a writer returns at once; a regular file's reads are
    // not affected by it.
    const FileDescriptor file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (!file.valid()) {
        // Kept before stat() is called, which may overwrite errno.
        const int openError = errno;
        struct stat status {};
        // Some special files cannot be opened at all, a socket for one. Naming the kind of file
        // helps more than the bare open error, so stat() looks it up by path.
        if (openError != ENOENT && ::stat(path.c_str(), &status) == 0 && !S_ISREG(status.st_mode))
            return notRegular(path, status.st_mode);
        return unreadable(path, openError);
    }
    struct stat status {};
    if (::fstat(file.get(), &status) != 0)
        return unreadable(path, errno);
    if (!S_ISREG(status.st_mode))
        return notRegular(path, status.st_mode);
    // Refuses a large file before any of it is read, and lets the message give its full size.
    if (std::size_t(status.st_size) > maxBytes)
        return tooLarge(path, std::size_t(status.st_size), maxBytes);

    std::string content;
    char chunk[65536];
    // Content of exactly maxBytes must go round once more to see the end of the file. With a limit
    // of 10, a file of 10 bytes is returned by the read that gives 0, while one that has grown to
    // 11 leaves the loop as too large.
    while (content.size() <= maxBytes) {
        if (deadline.expired())
            return HelperFailure {"reading the prompt file " + path + " took longer than the helper's time budget"};
        const ssize_t count = ::read(file.get(), chunk, sizeof(chunk));
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0)
            return unreadable(path, errno);
        if (count == 0)
            return content;
        content.append(chunk, std::size_t(count));
    }
    // It grew while it was read.
    return tooLarge(path, content.size(), maxBytes);
}

}  // namespace PromptFile
