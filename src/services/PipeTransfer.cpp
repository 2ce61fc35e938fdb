/*
 * Moves bytes between memory and non-blocking pipes until the pipe would block, ends or fails, or
 * the amount asked for is done. A call interrupted by a signal is repeated, and the caller's
 * buffer or offset always shows how far the transfer came.
 */
#include "PipeTransfer.h"

#include "FileDescriptor.h"

#include <algorithm>
#include <cerrno>

#include <unistd.h>

namespace {
constexpr qint64 kReadChunkBytes = 64 * 1024;
}  // namespace

bool readFromPipe(const FileDescriptor& fd, QByteArray& into, qint64 most, qint64 limit)
{
    char buffer[kReadChunkBytes];
    qint64 taken = 0;
    while (taken < most) {
        qint64 room = kReadChunkBytes;
        // With a limit of 10 and 8 bytes held, room is 3, so 11 at most are kept. At 11 the room
        // is 0 and the pipe is reported as still open without a read.
        if (limit > 0)
            room = std::min(room, limit + 1 - into.size());
        if (room <= 0)
            return true;
        const ssize_t count = ::read(fd.get(), buffer, size_t(room));
        if (count > 0) {
            into.append(buffer, int(count));
            taken += count;
            continue;
        }
        if (count < 0 && errno == EINTR)
            continue;
        return count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
    }
    return true;
}

PipeWrite writeToPipe(const FileDescriptor& fd, const QByteArray& bytes, qint64& written)
{
    while (written < bytes.size()) {
        const ssize_t count = ::write(fd.get(), bytes.constData() + written, size_t(bytes.size() - written));
        if (count > 0) {
            written += count;
            continue;
        }
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            return PipeWrite::Full;
        return PipeWrite::Closed;
    }
    return PipeWrite::Done;
}
