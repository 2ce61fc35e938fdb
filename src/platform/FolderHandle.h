#pragma once

#include "AtomicFile.h"
#include "FileDescriptor.h"
#include "FileReadError.h"
#include "Result.h"

#include <QByteArray>
#include <QString>

#include <optional>

// A folder opened once and reached from then on only through its descriptor, for folders whose
// contents someone else may have placed (a cloned repository): no link met below the trusted root,
// at any moment, can turn a write to somewhere else. Each file is named by a plain name inside the
// folder and is never followed when it is a link. Errors are sentences for the user naming the path.
class FolderHandle {
public:
    // Opens `folder`, which must lie below `root`. The root itself may be reached through links; every
    // folder from there down must be a real folder, never a link. With `create`, missing folders (the
    // root's too) are made. Else the error says which folder is missing, a link or no folder.
    static Result<FolderHandle> open(const QString& root, const QString& folder, bool create);

    const QString& path() const { return m_path; }
    QString filePath(const QString& name) const { return m_path + QLatin1Char('/') + name; }

    // The bytes of the regular file `name` of at most `limit` bytes; a link is refused as no regular file.
    Result<QByteArray, FileReadError> read(const QString& name, qint64 limit) const;
    // Whether anything at all, a link included, has that name.
    bool contains(const QString& name) const;
    // Writes the bytes as `name` atomically: readers see the old file or the new one. Only a regular
    // file is replaced; a link or anything else there is left as it was and named in the error.
    [[nodiscard]] Result<void> replace(const QString& name, const QByteArray& bytes) const;
    // Like replace(), but only while nothing has that name; the failure tells that refusal apart.
    [[nodiscard]] Result<void, AtomicFile::NotPlaced> create(const QString& name, const QByteArray& bytes) const;
    // Removes `name` (a link itself, never its target); nothing there is no failure.
    [[nodiscard]] Result<void> remove(const QString& name) const;
    // Moves `name` to "<name>.bad" (or "<name>.bad.<n>" when that is taken), where nothing replaces
    // it; the name it was moved to, or why it could not be moved.
    [[nodiscard]] Result<QString> keepAside(const QString& name) const;

private:
    FolderHandle(FileDescriptor fd, QString path) : m_fd(std::move(fd)), m_path(std::move(path)) {}

    // Writes the bytes to a new hidden file; its name, or nothing with the error set.
    Result<QByteArray> writeTemporary(const QString& name, const QByteArray& bytes) const;

    FileDescriptor m_fd;
    QString m_path;
};
