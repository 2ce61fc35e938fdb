#pragma once

#include "Result.h"

#include <QString>

// Why a memory database could not be opened or a statement on it failed.
struct MemoryDatabaseError {
    // SQLite's result code; 0 when the file system failed before SQLite was asked.
    int code = 0;
    QString path;
    // SQLite's or the file system's own explanation.
    QString detail;

    // Another connection (another Brindlow or the memory server) held the file past the busy wait.
    bool isBusy() const;
    QString message() const;

    bool operator==(const MemoryDatabaseError& other) const = default;
};

// The Failure a memory database error stands for: its message(), which names the file.
inline Failure failureOf(const MemoryDatabaseError& error)
{
    return Failure(error.message());
}
