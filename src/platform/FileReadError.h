#pragma once

#include "Result.h"

#include <QString>

// Why the content of a file was not taken, with a message for the user that names the file.
struct FileReadError {
    enum class Reason {
        // Nothing is there, or a link there leads nowhere.
        Missing,
        // A folder, FIFO, socket or device: reading one may block for ever or never run out of bytes.
        NotRegularFile,
        // Larger than the limit set for this kind of file.
        TooLarge,
        // The system would not open or read it.
        Unreadable,
        // Its bytes are not valid UTF-8.
        NotUtf8,
    };

    Reason reason = Reason::Unreadable;
    QString path;
    // NotRegularFile: what is there ("a FIFO", "a character device", ...); Unreadable: the system's reason.
    QString detail;
    // TooLarge: the size seen (more than `limit`) and the limit, in bytes.
    qint64 size = 0;
    qint64 limit = 0;

    // Whether the file was refused before any of it was taken (no regular file, or too large), as
    // opposed to one that is missing or failed to read or decode.
    bool isRefusal() const { return reason == Reason::NotRegularFile || reason == Reason::TooLarge; }

    // "Cannot read <path>: " and the reason in words, for example "it is a FIFO, not a regular file".
    QString message() const;
    // The reason alone, as it follows the path in message().
    QString reasonText() const;

    bool operator==(const FileReadError& other) const = default;
};

// The Failure a refused or unread file stands for: its message(), which names the file.
inline Failure failureOf(const FileReadError& error)
{
    return Failure(error.message());
}

// "512 bytes", "64 KiB", "8 MiB", or one decimal place ("12.3 MiB") when the size is not a whole unit.
QString readableSize(qint64 bytes);
