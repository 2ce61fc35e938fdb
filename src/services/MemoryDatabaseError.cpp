/*
 * Sorts an SQLite result code into locked, damaged or other failure and words the message to
 * match.
 */
#include "MemoryDatabaseError.h"

#include <sqlite3.h>

bool MemoryDatabaseError::isBusy() const
{
    // The low byte of an extended code is its primary code: SQLITE_BUSY_SNAPSHOT, 517, gives 5,
    // which is SQLITE_BUSY.
    const int primary = code & 0xff;
    return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

QString MemoryDatabaseError::message() const
{
    const int primary = code & 0xff;
    if (isBusy())
        return QStringLiteral("The memory database %1 is locked by another program (%2); try again once it has "
                              "finished.").arg(path, detail);
    if (primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT)
        return QStringLiteral("The memory database %1 is damaged (%2); move it aside and Brindlow will build a "
                              "new one from the memory files.").arg(path, detail);
    return QStringLiteral("The memory database %1 failed: %2").arg(path, detail);
}
