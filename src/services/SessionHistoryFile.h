#pragma once

#include "GuardedFile.h"
#include "SessionRecord.h"

#include <QList>
#include <QString>

#include <optional>

// The session history on disk: `session_history.json` in the app-support folder, and beside it its
// backup `session_history.json.bak`, the file as it was before the last save. A file that cannot be
// read or decoded is never overwritten: it is kept aside as "<name>.bad" before a save replaces it.
class SessionHistoryFile {
public:
    static QString path();
    static QString backupPath();

    // The records of the file, else those of the backup (with the console line "Primary file
    // corrupted, restored from backup (<n> records)"); nothing when neither can be read and decoded.
    std::optional<QList<SessionRecord>> load() const;
    // Writes the records as the new file, atomically, after copying the file that decodes there now to
    // the backup path (without one, the old backup is removed). A failed write prints one line.
    void save(const QList<SessionRecord>& records) const;
};
