#include "RegularFile.h"

#include "FileDescriptor.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace RegularFile {

namespace {

constexpr qint64 kChunkBytes = 64 * 1024;

struct OpenedFile {
    FileDescriptor fd;
    qint64 size = 0;
};

FileReadError errorOf(FileReadError::Reason reason, const QString& path, const QString& detail = QString())
{
    FileReadError error;
    error.reason = reason;
    error.path = path;
    error.detail = detail;
    return error;
}

FileReadError systemError(const QString& path, int code)
{
    if (code == ENOENT)
        return errorOf(FileReadError::Reason::Missing, path);
    return errorOf(FileReadError::Reason::Unreadable, path, QString::fromLocal8Bit(std::strerror(code)));
}

QString kindOf(mode_t mode)
{
    if (S_ISDIR(mode))
        return QStringLiteral("a folder");
    if (S_ISFIFO(mode))
        return QStringLiteral("a FIFO (named pipe)");
    if (S_ISCHR(mode))
        return QStringLiteral("a character device");
    if (S_ISBLK(mode))
        return QStringLiteral("a block device");
    if (S_ISSOCK(mode))
        return QStringLiteral("a socket");
    return QStringLiteral("a special file");
}

// Non-blocking, so that a FIFO without a writer or a device cannot hold up the open itself; the checks
// are made on the opened descriptor, so the file cannot be swapped between check and read. The
// non-blocking mode makes no difference to a regular file's reads.
Result<OpenedFile, FileReadError> openRegular(const QString& path)
{
    if (path.isEmpty())
        return errorOf(FileReadError::Reason::Missing, path);
    OpenedFile opened;
    opened.fd = FileDescriptor(::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (!opened.fd.valid()) {
        const int openError = errno;
        // A socket cannot be opened at all, and some devices refuse a reader: name what is there.
        struct stat status {};
        if (openError != ENOENT && ::stat(QFile::encodeName(path).constData(), &status) == 0 && !S_ISREG(status.st_mode))
            return errorOf(FileReadError::Reason::NotRegularFile, path, kindOf(status.st_mode));
        return systemError(path, openError);
    }
    struct stat status {};
    if (::fstat(opened.fd.get(), &status) != 0)
        return systemError(path, errno);
    if (!S_ISREG(status.st_mode))
        return errorOf(FileReadError::Reason::NotRegularFile, path, kindOf(status.st_mode));
    opened.size = qint64(status.st_size);
    return opened;
}

FileReadError tooLarge(const QString& path, qint64 size, qint64 limit)
{
    FileReadError error = errorOf(FileReadError::Reason::TooLarge, path);
    error.size = size;
    error.limit = limit;
    return error;
}

// Up to `most` bytes from the descriptor's position; fewer only at the end of the file. The first read
// asks for `expected` bytes when the caller knows about how many there are, so that a small file costs
// one buffer of its own size, not a chunk's.
Result<QByteArray, FileReadError> readUpTo(const QString& path, int fd, qint64 most, qint64 expected = 0)
{
    QByteArray bytes;
    qint64 chunk = expected > 0 ? expected : kChunkBytes;
    for (;;) {
        const qint64 wanted = std::min(chunk, most - bytes.size());
        if (wanted <= 0)
            return bytes;
        const int start = bytes.size();
        bytes.resize(start + int(wanted));
        const ssize_t count = ::read(fd, bytes.data() + start, size_t(wanted));
        if (count < 0 && errno == EINTR) {
            bytes.resize(start);
            continue;
        }
        if (count < 0)
            return systemError(path, errno);
        bytes.resize(start + int(count));
        if (count == 0)
            return bytes;
        // A read short of what it asked for is most likely the end: the next one only asks whether it is.
        chunk = count < wanted ? 1 : kChunkBytes;
    }
}

}  // namespace

Result<QByteArray, FileReadError> read(const QString& path, qint64 limit)
{
    const auto opened = openRegular(path);
    if (!opened.ok())
        return opened.reason();
    const OpenedFile& file = opened.value();
    if (file.size > limit)
        return tooLarge(path, file.size, limit);
    // One byte past the limit tells a file that grew since fstat() from one that fits.
    // The size and a byte more: a file that grew since is read on in chunks.
    auto bytes = readUpTo(path, file.fd.get(), limit + 1, file.size + 1);
    if (bytes.ok() && bytes.value().size() > limit)
        return tooLarge(path, std::max<qint64>(file.size, bytes.value().size()), limit);
    return bytes;
}

Result<QByteArray, FileReadError> readTail(const QString& path, qint64 count)
{
    const auto opened = openRegular(path);
    if (!opened.ok())
        return opened.reason();
    const OpenedFile& file = opened.value();
    const qint64 start = std::max<qint64>(0, file.size - count);
    if (::lseek(file.fd.get(), off_t(start), SEEK_SET) < 0)
        return systemError(path, errno);
    return readUpTo(path, file.fd.get(), count);
}

Result<void, FileReadError> check(const QString& path)
{
    const auto opened = openRegular(path);
    if (!opened.ok())
        return opened.reason();
    return {};
}

}  // namespace RegularFile
