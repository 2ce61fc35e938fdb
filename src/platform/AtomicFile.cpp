/*
 * Puts finished files in place by writing to a temporary name and renaming, so the target never
 * shows half-written data. write() leaves this to QSaveFile and replaces what is there;
 * createNew() does the steps itself because its last rename must refuse an existing target.
 * moveWithoutReplacing() uses that same rename for an entry already on disk. All three call the
 * shared hook just before the target changes.
 */
#include "AtomicFile.h"

#include "RenameNoReplace.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QUuid>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace AtomicFile {

namespace {

std::function<void(const QString&)>& beforeRename()
{
    // The hook lives in a function-local static and is handed out by reference, so
    // setBeforeRenameForTesting() changes the very object announceRename() calls. It has no lock.
    static std::function<void(const QString&)> hook;
    return hook;
}

void announceRename(const QString& target)
{
    if (beforeRename())
        beforeRename()(target);
}

mode_t modeOf(QFileDevice::Permissions permissions)
{
    // The flags are mapped one by one because Qt's values differ from the system's: ReadOwner with
    // WriteOwner gives 0600.
    const std::pair<QFileDevice::Permission, mode_t> bits[] = {
        {QFileDevice::ReadOwner, S_IRUSR}, {QFileDevice::WriteOwner, S_IWUSR}, {QFileDevice::ExeOwner, S_IXUSR},
        {QFileDevice::ReadGroup, S_IRGRP}, {QFileDevice::WriteGroup, S_IWGRP}, {QFileDevice::ExeGroup, S_IXGRP},
        {QFileDevice::ReadOther, S_IROTH}, {QFileDevice::WriteOther, S_IWOTH}, {QFileDevice::ExeOther, S_IXOTH},
    };
    mode_t mode = 0;
    for (const auto& [permission, bit] : bits) {
        if (permissions.testFlag(permission))
            mode |= bit;
    }
    return mode;
}

bool writeWhole(int fd, const QByteArray& data)
{
    const char* next = data.constData();
    qint64 left = data.size();
    while (left > 0) {
        // write() may take fewer bytes than offered, so the loop goes on from where it stopped. An
        // interrupted call (EINTR) has written nothing and is repeated.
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

Failure failureOf(const NotPlaced& refusal)
{
    return Failure(refusal.message);
}

Result<void> write(const QString& path, const QByteArray& data, const Options& options)
{
    auto fail = [&](const QString& reason) {
        return Result<void>(Failure(QStringLiteral("Could not write %1: %2").arg(path, reason)));
    };

    if (options.createParentDirectories) {
        const QString parent = QFileInfo(path).absolutePath();
        if (!QDir().mkpath(parent))
            return fail(QStringLiteral("the folder %1 could not be created").arg(parent));
    }

    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return fail(file.errorString());
    // Permissions are set before any data is written, so the content is never on disk under wider
    // ones. An empty set means the caller asked for none, and the defaults stay.
    if (options.permissions != QFileDevice::Permissions() && !file.setPermissions(options.permissions)) {
        file.cancelWriting();
        return fail(file.errorString());
    }
    if (file.write(data) != data.size()) {
        // The reason is copied before cancelWriting(), which could change the error state of the
        // file.
        const QString reason = file.errorString();
        file.cancelWriting();
        return fail(reason);
    }
    announceRename(path);
    if (!file.commit())
        return fail(file.errorString());
    return {};
}

Result<void, NotPlaced> createNew(const QString& path, const QByteArray& data, const Options& options)
{
    auto fail = [&](const QString& reason, bool existed = false) {
        return Result<void, NotPlaced>(NotPlaced {existed, QStringLiteral("Could not create %1: %2").arg(path, reason)});
    };
    auto failWithErrno = [&](int code) { return fail(QString::fromLocal8Bit(std::strerror(code))); };

    const QFileInfo target(path);
    const QString parent = target.absolutePath();
    if (options.createParentDirectories && !QDir().mkpath(parent))
        return fail(QStringLiteral("the folder %1 could not be created").arg(parent));
    // The temporary file sits in the target's own folder because a rename cannot cross file
    // systems. The random part keeps two writers of the same target apart.
    const QByteArray temporary = QFile::encodeName(parent + QStringLiteral("/.") + target.fileName() + QLatin1Char('.')
                                                   + QUuid::createUuid().toString(QUuid::Id128) + QStringLiteral(".new"));
    // O_EXCL refuses a name that is already taken, even by a link. The umask narrows 0666, while
    // fchmod() below sets requested permissions exactly.
    const int fd = ::open(temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0)
        return failWithErrno(errno);
    const bool permissionsSet =
        options.permissions == QFileDevice::Permissions() || ::fchmod(fd, modeOf(options.permissions)) == 0;
    // Each step runs only if the one before it worked. fsync() comes before the rename, so that
    // after a crash the final name does not stand for data that never reached the disk.
    const bool written = permissionsSet && writeWhole(fd, data) && ::fsync(fd) == 0;
    // Saved at once, because the close() that follows can overwrite errno.
    const int writeErrno = errno;
    if (::close(fd) != 0 || !written) {
        ::unlink(temporary.constData());
        return failWithErrno(written ? errno : writeErrno);
    }
    announceRename(path);
    // The check for an existing target and the rename are one step, so a file that appears after
    // the temporary was written is still kept. Only EEXIST sets `existed`, which lets callers tell
    // a taken name from a real failure.
    if (const int code = renameNoReplace(AT_FDCWD, temporary.constData(), AT_FDCWD, QFile::encodeName(path).constData()); code != 0) {
        ::unlink(temporary.constData());
        return code == EEXIST ? fail(QStringLiteral("a file of that name already exists"), true) : failWithErrno(code);
    }
    return {};
}

Result<void, NotPlaced> moveWithoutReplacing(const QString& from, const QString& to)
{
    announceRename(to);
    const int code = renameNoReplace(AT_FDCWD, QFile::encodeName(from).constData(), AT_FDCWD, QFile::encodeName(to).constData());
    if (code == 0)
        return {};
    // The source keeps its name on failure, so there is nothing to clean up.
    return NotPlaced {code == EEXIST,
                      QStringLiteral("Could not move %1 to %2: %3").arg(from, to, QString::fromLocal8Bit(std::strerror(code)))};
}

void setBeforeRenameForTesting(std::function<void(const QString& target)> before)
{
    beforeRename() = std::move(before);
}

}  // namespace AtomicFile
