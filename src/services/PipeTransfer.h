#pragma once

#include <QByteArray>

class FileDescriptor;

// Appends what the non-blocking pipe `fd` holds now to `into`: up to about `most` bytes, and with a
// `limit`, no more than one byte past it in all, which tells an output that passed the limit from one
// that only filled it. False once the pipe has ended (every writer has closed it) or cannot be read.
bool readFromPipe(const FileDescriptor& fd, QByteArray& into, qint64 most, qint64 limit = 0);

enum class PipeWrite {
    // Every byte is written.
    Done,
    // The pipe takes no more for now.
    Full,
    // The reader has closed its end: the rest would never be read.
    Closed,
};
// Writes `bytes` from `written` on to the non-blocking pipe `fd`, moving `written` along. A write to a
// pipe whose reader has gone raises SIGPIPE: the caller holds it (HeldBrokenPipeSignal).
PipeWrite writeToPipe(const FileDescriptor& fd, const QByteArray& bytes, qint64& written);
