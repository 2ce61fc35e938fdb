#pragma once

#include "GuardedFile.h"
#include "Result.h"
#include "SessionRecord.h"

#include <QList>
#include <QString>

#include <optional>

// The session history on disk: `session_history.json` in the app-support folder, and beside it its
// backup `session_history.json.bak`, the file as it was before the last save. A file that cannot be
// read or decoded, or is no regular file or too large, is never overwritten: it is moved aside as
// "<name>.bad" before a save replaces it. At every moment of a save one of the two files holds a
// history that decodes, so a kill at any point loses at most the change being saved.
class SessionHistoryFile {
public:
    static QString path();
    static QString backupPath();

    // The records of the file, else those of the backup (with the console line "Primary file
    // corrupted, restored from backup (<n> records)"); nothing when neither file is there. When neither
    // can be read and decoded but one was there, a failure that says which and why, for the user.
    Result<std::optional<QList<SessionRecord>>> load() const;
    // Writes the records as the new file, atomically. A file that decodes there now is first copied to
    // the backup path; without one, the old backup is removed only once the new file is in place.
    // Nothing on success; else one console line and the message for the user (the history was then
    // saved nowhere, and the files are as they were or moved aside).
    [[nodiscard]] Result<void> save(const QList<SessionRecord>& records) const;
};
