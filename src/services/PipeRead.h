#pragma once

#include <QByteArray>

class FileDescriptor;

// Appends what the non-blocking pipe `fd` holds now to `into`: up to about `most` bytes, and with a
// `limit`, no more than one byte past it in all, which tells an output that passed the limit from one
// that only filled it. False once the pipe has ended (every writer has closed it) or cannot be read.
bool readFromPipe(const FileDescriptor& fd, QByteArray& into, qint64 most, qint64 limit = 0);
