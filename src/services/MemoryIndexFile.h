#pragma once

#include "Result.h"

#include <QList>
#include <QString>

#include <optional>
#include <utility>

class FolderHandle;
class NoticeChannel;

// The `MEMORY.md` of a memory folder: "# Memory Index", an empty line, then one line
// "- [<file>](<file>) - <description>" per memory, the description kept on that one line. Every change
// replaces the whole file atomically while holding the folder's lock, so changes from several threads
// never lose each other's lines. An index that is no regular file (a link excepted) or cannot be
// decoded is kept aside as "MEMORY.md.bad" before a new one is written; a link is never written through.
namespace MemoryIndexFile {

// A memory's file name and description.
using Entry = std::pair<QString, QString>;

QString path(const QString& memoryFolder);
// Adds the memory's line at the end, even when the file name is listed already; writes the heading
// first when there is no index yet. The error says why the index could not be written. An index kept
// aside is told to `notices` (when given).
[[nodiscard]] Result<void> append(const FolderHandle& memoryFolder, const QString& fileName, const QString& description,
                                  const NoticeChannel* notices = nullptr);
// Drops every line holding "[<file name>]"; an index that cannot be read is left alone.
[[nodiscard]] Result<void> remove(const FolderHandle& memoryFolder, const QString& fileName);
// The whole index with these entries, in order.
QString text(const QList<Entry>& entries);

// Serialises the changes of one memory folder's files across threads; lock it around every
// read-modify-write of the folder's index.
class FolderLock {
public:
    explicit FolderLock(const QString& memoryFolder);
    ~FolderLock();
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

private:
    QString m_folder;
};

// Adds a line at the end for each entry whose file the index does not list, writing the heading first
// when there is no index; writes nothing when every file is listed. The caller holds the folder's lock.
[[nodiscard]] Result<void> addMissingLocked(const FolderHandle& memoryFolder, const QList<Entry>& entries,
                                            const NoticeChannel* notices = nullptr);

// Writes `text` as the index; the caller holds the folder's lock.
[[nodiscard]] Result<void> writeLocked(const FolderHandle& memoryFolder, const QString& text,
                                       const NoticeChannel* notices = nullptr);

}  // namespace MemoryIndexFile
