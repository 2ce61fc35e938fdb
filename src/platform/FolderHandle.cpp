/*
 * Reads, writes, renames and deletes files by name relative to an open folder descriptor instead
 * of by full path. open() walks from the root to the folder one part at a time and refuses links
 * on the way, and the handle keeps the last descriptor. Because later calls start from that
 * descriptor, renaming or swapping a folder on the path does not redirect them. Both replace() and
 * create() first finish a temporary file through writeTemporary(), then rename it, and differ in
 * whether an existing target may be replaced.
 */
#include "FolderHandle.h"

#include "RenameNoReplace.h"

#include <QDir>
#include <QFile>
#include <QUuid>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// read() takes at most this much at a time, so a file that grows while being read can pass the
// limit by no more than one chunk before it is refused.
constexpr qint64 kChunkBytes = 64 * 1024;

QString systemReason(int code)
{
    return QString::fromLocal8Bit(std::strerror(code));
}

QByteArray encoded(const QString& name)
{
    return QFile::encodeName(name);
}

QString kindOf(mode_t mode)
{
    // A link is only seen here when the mode comes from a call that does not follow links, as the
    // fstatat() calls in this class do.
    if (S_ISLNK(mode))
        return QStringLiteral("a symbolic link");
    if (S_ISDIR(mode))
        return QStringLiteral("a folder");
    if (S_ISFIFO(mode))
        return QStringLiteral("a FIFO (named pipe)");
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return QStringLiteral("a device");
    if (S_ISSOCK(mode))
        return QStringLiteral("a socket");
    return QStringLiteral("a special file");
}

bool writeWhole(int fd, const QByteArray& data)
{
    const char* next = data.constData();
    qint64 left = data.size();
    while (left > 0) {
        // A short write is continued from the first byte not yet taken, and an interrupted one is
        // repeated.
        const ssize_t written = ::write(fd, next, size_t(left));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        next += written;
        left -= written;
    }
    return true;
}

}  // namespace

Result<FolderHandle> FolderHandle::open(const QString& root, const QString& folder, bool create)
{
    const QString cleanRoot = QDir::cleanPath(root);
    const QString cleanFolder = QDir::cleanPath(folder);
    // The slash matters: without it "/a/bc" would count as inside "/a/b". cleanPath() has already
    // resolved ".." parts, so "/a/b/../c" is compared as "/a/c" and refused.
    if (cleanFolder != cleanRoot && !cleanFolder.startsWith(cleanRoot + QLatin1Char('/')))
        return Failure {QStringLiteral("The folder %1 is not inside %2.").arg(folder, root)};
    if (create && !QDir().mkpath(cleanRoot))
        return Failure {QStringLiteral("The folder %1 could not be created; check its permissions.").arg(cleanRoot)};
    // The root itself may be a link, since O_NOFOLLOW is left out here; only the parts below it
    // must be real folders.
    FileDescriptor current(::open(encoded(cleanRoot).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!current.valid())
        return Failure {QStringLiteral("The folder %1 could not be opened: %2.").arg(cleanRoot, systemReason(errno))};
    QString reached = cleanRoot;
    // For root "/p" and folder "/p/a/b" the parts are "a" and "b". When both are the same folder
    // the list is empty and the root's descriptor is used as it is.
    const QStringList parts = cleanFolder.mid(cleanRoot.size()).split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (const QString& part : parts) {
        reached += QLatin1Char('/') + part;
        const QByteArray name = encoded(part);
        // Opening each part relative to its parent with O_NOFOLLOW checks every level. One open()
        // of the full path would apply the flag to the last part only.
        int next = ::openat(current.get(), name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (next < 0 && errno == ENOENT && create) {
            // EEXIST is fine, because another process may have made the folder in the meantime.
            // The second openat() uses the same flags, so whatever is there now still has to be a
            // real folder.
            if (::mkdirat(current.get(), name.constData(), 0777) != 0 && errno != EEXIST)
                return Failure {QStringLiteral("The folder %1 could not be created: %2.").arg(reached, systemReason(errno))};
            next = ::openat(current.get(), name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        }
        if (next < 0) {
            const int code = errno;
            // Which of the two codes a link gives depends on the system; a plain file gives
            // ENOTDIR.
            if (code == ELOOP || code == ENOTDIR)
                return Failure {QStringLiteral("%1 is a link or no folder, so nothing is written into it; replace it "
                                               "with a folder of its own.")
                                    .arg(reached)};
            return Failure {QStringLiteral("The folder %1 could not be opened: %2.").arg(reached, systemReason(code))};
        }
        current = FileDescriptor(next);
    }
    return FolderHandle(std::move(current), cleanFolder);
}

Result<QByteArray, FileReadError> FolderHandle::read(const QString& name, qint64 limit) const
{
    FileReadError error;
    error.path = filePath(name);
    // O_NONBLOCK keeps the open from waiting for a writer when the name is a FIFO, and O_NOCTTY
    // keeps a terminal device from becoming the controlling one. A link makes the open fail.
    FileDescriptor fd(
        ::openat(m_fd.get(), encoded(name).constData(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY));
    struct stat status {};
    if (!fd.valid()) {
        const int code = errno;
        // Links and sockets cannot be opened this way, so the entry is looked at without following
        // it to name its kind. A link that leads nowhere is therefore reported as a link, not as
        // missing.
        if (::fstatat(m_fd.get(), encoded(name).constData(), &status, AT_SYMLINK_NOFOLLOW) == 0
            && !S_ISREG(status.st_mode)) {
            error.reason = FileReadError::Reason::NotRegularFile;
            error.detail = kindOf(status.st_mode);
        } else {
            error.reason = code == ENOENT ? FileReadError::Reason::Missing : FileReadError::Reason::Unreadable;
            error.detail = systemReason(code);
        }
        return error;
    }
    // The check is made on the open descriptor, so it is about the very file that is read below,
    // even if the name is given to another one meanwhile.
    if (::fstat(fd.get(), &status) != 0 || !S_ISREG(status.st_mode)) {
        error.reason = FileReadError::Reason::NotRegularFile;
        error.detail = kindOf(status.st_mode);
        return error;
    }
    // A file of exactly `limit` bytes is accepted. Refusing here saves reading any of a file
    // already known to be too large.
    if (qint64(status.st_size) > limit) {
        error.reason = FileReadError::Reason::TooLarge;
        error.size = qint64(status.st_size);
        error.limit = limit;
        return error;
    }
    QByteArray bytes;
    char chunk[kChunkBytes];
    for (;;) {
        const ssize_t got = ::read(fd.get(), chunk, sizeof chunk);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            error.reason = FileReadError::Reason::Unreadable;
            error.detail = systemReason(errno);
            return error;
        }
        if (got == 0)
            return bytes;
        bytes.append(chunk, int(got));
        // The size is checked again because the file may have grown since fstat(), and some files
        // report a size of 0 yet still deliver bytes.
        if (bytes.size() > limit) {
            error.reason = FileReadError::Reason::TooLarge;
            error.size = bytes.size();
            error.limit = limit;
            return error;
        }
    }
}

bool FolderHandle::contains(const QString& name) const
{
    struct stat status {};
    // A link counts as present even when its target is gone. False covers every failure of the
    // call, not only a missing name.
    return ::fstatat(m_fd.get(), encoded(name).constData(), &status, AT_SYMLINK_NOFOLLOW) == 0;
}

Result<QByteArray> FolderHandle::writeTemporary(const QString& name, const QByteArray& bytes) const
{
    // The leading dot hides the file from plain listings, and the random part keeps writers of the
    // same name apart.
    const QByteArray temporary =
        encoded(QLatin1Char('.') + name + QLatin1Char('.') + QUuid::createUuid().toString(QUuid::Id128) + QStringLiteral(".new"));
    FileDescriptor fd(::openat(m_fd.get(), temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                               0666));
    if (!fd.valid())
        return Failure(QStringLiteral("Could not write %1: %2").arg(filePath(name), systemReason(errno)));
    // The data is flushed to disk before the caller renames the file, so the final name should not
    // come to stand for missing content after a crash.
    const bool written = writeWhole(fd.get(), bytes) && ::fsync(fd.get()) == 0;
    const int code = errno;
    // close() is called directly because it can report a late write error. It comes first in the
    // condition, so it runs whether or not the writing worked.
    if (::close(fd.release()) != 0 || !written) {
        // The reason is taken before unlinkat(), which may change errno.
        const QString reason = systemReason(written ? errno : code);
        ::unlinkat(m_fd.get(), temporary.constData(), 0);
        return Failure(QStringLiteral("Could not write %1: %2").arg(filePath(name), reason));
    }
    return temporary;
}

Result<void> FolderHandle::replace(const QString& name, const QByteArray& bytes) const
{
    // The file there is opened without following a link and checked on its descriptor.
    FileDescriptor existing(
        ::openat(m_fd.get(), encoded(name).constData(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY));
    struct stat status {};
    // A regular file the user may not read cannot be opened, so its kind is then looked up by
    // name. With nothing there both calls fail, `found` is false and the file is simply created.
    const bool found = existing.valid()
        ? ::fstat(existing.get(), &status) == 0
        : ::fstatat(m_fd.get(), encoded(name).constData(), &status, AT_SYMLINK_NOFOLLOW) == 0;
    if (found && !S_ISREG(status.st_mode)) {
        return Failure {QStringLiteral("%1 is %2, not a regular file, so it is left as it is; remove it, then try "
                                       "again.")
                            .arg(filePath(name), kindOf(status.st_mode))};
    }
    existing.reset();
    const Result<QByteArray> written = writeTemporary(name, bytes);
    if (!written.ok())
        return written.reason();
    const QByteArray& temporary = written.value();
    // The rename swaps the old file for the new one in a single step. Both names are relative to
    // the same descriptor, so the file stays in the folder that was opened.
    if (::renameat(m_fd.get(), temporary.constData(), m_fd.get(), encoded(name).constData()) != 0) {
        const QString error = QStringLiteral("Could not write %1: %2").arg(filePath(name), systemReason(errno));
        ::unlinkat(m_fd.get(), temporary.constData(), 0);
        return Failure {error};
    }
    return {};
}

Result<void, AtomicFile::NotPlaced> FolderHandle::create(const QString& name, const QByteArray& bytes) const
{
    const Result<QByteArray> written = writeTemporary(name, bytes);
    if (!written.ok())
        return AtomicFile::NotPlaced {false, written.error()};
    const QByteArray& temporary = written.value();
    // No check is made beforehand: the rename itself refuses a taken name, so a file that appears
    // during the writing is kept. The temporary file is then removed and `existed` is set.
    if (const int code = renameNoReplace(m_fd.get(), temporary.constData(), m_fd.get(), encoded(name).constData()); code != 0) {
        ::unlinkat(m_fd.get(), temporary.constData(), 0);
        return AtomicFile::NotPlaced {code == EEXIST,
                                      QStringLiteral("Could not create %1: %2").arg(filePath(name), systemReason(code))};
    }
    return {};
}

Result<void> FolderHandle::remove(const QString& name) const
{
    // A name that is already gone counts as deleted, so the call can be repeated. A link is
    // removed itself, not its target, and a folder is an error because no flag for folders is
    // passed.
    if (::unlinkat(m_fd.get(), encoded(name).constData(), 0) == 0 || errno == ENOENT)
        return {};
    return Failure {QStringLiteral("Could not delete %1: %2").arg(filePath(name), systemReason(errno))};
}

Result<QString> FolderHandle::keepAside(const QString& name) const
{
    // For "a.yaml" the names tried are "a.yaml.bad", "a.yaml.bad.2", "a.yaml.bad.3" and so on.
    // Only a taken name leads to another attempt; any other error ends the loop, and copies kept
    // earlier are never replaced.
    for (int attempt = 1;; ++attempt) {
        const QString kept = name + (attempt == 1 ? QStringLiteral(".bad") : QStringLiteral(".bad.%1").arg(attempt));
        const int code = renameNoReplace(m_fd.get(), encoded(name).constData(), m_fd.get(), encoded(kept).constData());
        if (code == 0)
            return kept;
        if (code != EEXIST)
            return Failure {QStringLiteral("Could not move %1 aside: %2").arg(filePath(name), systemReason(code))};
    }
}
