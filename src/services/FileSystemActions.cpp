#include "FileSystemActions.h"

#include "RenameNoReplace.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <set>
#include <utility>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

Result<void> failed(const QString& text)
{
    return Failure(text);
}

bool exists(const QString& path)
{
    // A dangling link is an item too.
    return QFileInfo(path).exists() || QFileInfo(path).isSymLink();
}

bool removeItem(const QString& path)
{
    const QFileInfo info(path);
    if (info.isDir() && !info.isSymLink())
        return QDir(path).removeRecursively();
    return QFile::remove(path);
}

QByteArray native(const QString& path)
{
    return QFile::encodeName(path);
}

QString shown(const QByteArray& path)
{
    return QFile::decodeName(path);
}

// Deeper than any tree people keep; only a tree that keeps growing into itself gets there.
constexpr int kDeepestCopy = 256;

// One copy of an item and everything below it, undone whole when it fails. It reads only the item's
// own kind (never following a link) and opens nothing that could wait: a pipe, socket or device is
// left out and named instead of being opened.
class TreeCopy {
public:
    explicit TreeCopy(const std::atomic_bool* stop) : m_stop(stop) {}

    // `shownName` names the item in messages: its path from the folder the copy started in.
    bool copy(const QByteArray& source, const QByteArray& target, const QString& shownName, int depth)
    {
        if (m_stop && m_stop->load())
            return fail(QStringLiteral("The copy was stopped"));
        if (depth > kDeepestCopy)
            return fail(QStringLiteral("%1 is nested too deeply to copy").arg(shownName));
        struct stat info {};
        if (::lstat(source.constData(), &info) != 0)
            return fail(QStringLiteral("Could not read %1").arg(shownName));
        if (S_ISLNK(info.st_mode))
            return copyLink(source, target, shownName);
        if (S_ISREG(info.st_mode))
            return copyFile(source, target, shownName);
        if (S_ISDIR(info.st_mode))
            return copyFolder(source, target, shownName, depth);
        skipped.append(shownName);
        return true;
    }

    // Removes what this copy made, newest first; a folder that another program put something in keeps
    // it (and stays).
    void undo()
    {
        for (auto made = m_made.rbegin(); made != m_made.rend(); ++made) {
            if (made->second)
                ::rmdir(made->first.constData());
            else
                ::unlink(made->first.constData());
        }
        m_made.clear();
    }

    QString error;
    QStringList skipped;

private:
    bool fail(const QString& text)
    {
        if (error.isEmpty())
            error = text;
        return false;
    }

    bool copyLink(const QByteArray& source, const QByteArray& target, const QString& shownName)
    {
        // The link's own text, so that a relative link stays relative.
        char buffer[4096];
        const ssize_t length = ::readlink(source.constData(), buffer, sizeof buffer - 1);
        if (length < 0 || ::symlink(QByteArray(buffer, int(length)).constData(), target.constData()) != 0)
            return fail(QStringLiteral("Could not copy the link %1").arg(shownName));
        m_made.emplace_back(target, false);
        return true;
    }

    bool copyFile(const QByteArray& source, const QByteArray& target, const QString& shownName)
    {
        // Not blocking: the item may have become a pipe since it was looked at.
        const int input = ::open(source.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (input < 0)
            return fail(QStringLiteral("Could not copy %1").arg(shownName));
        struct stat info {};
        if (::fstat(input, &info) != 0 || !S_ISREG(info.st_mode)) {
            ::close(input);
            skipped.append(shownName);
            return true;
        }
        ::fcntl(input, F_SETFL, ::fcntl(input, F_GETFL) & ~O_NONBLOCK);
        const int output = ::open(target.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (output < 0) {
            ::close(input);
            return fail(QStringLiteral("Could not copy %1").arg(shownName));
        }
        m_made.emplace_back(target, false);
        bool copied = true;
        std::vector<char> buffer(1 << 20);
        for (;;) {
            if (m_stop && m_stop->load()) {
                copied = fail(QStringLiteral("The copy was stopped"));
                break;
            }
            const ssize_t got = ::read(input, buffer.data(), buffer.size());
            if (got == 0)
                break;
            if (got < 0) {
                if (errno == EINTR)
                    continue;
                copied = fail(QStringLiteral("Could not read %1").arg(shownName));
                break;
            }
            if (!writeAll(output, buffer.data(), size_t(got))) {
                copied = fail(QStringLiteral("Could not write the copy of %1: %2")
                                  .arg(shownName, QString::fromLocal8Bit(std::strerror(errno))));
                break;
            }
        }
        ::fchmod(output, info.st_mode & 07777);
        ::close(input);
        if (::close(output) != 0 && copied)
            copied = fail(QStringLiteral("Could not write the copy of %1").arg(shownName));
        return copied;
    }

    bool copyFolder(const QByteArray& source, const QByteArray& target, const QString& shownName, int depth)
    {
        // Read before the copy's folder exists, so that a copy landing inside its source never lists
        // itself.
        QList<QByteArray> names;
        if (DIR* folder = ::opendir(source.constData())) {
            while (const dirent* entry = ::readdir(folder)) {
                const QByteArray name(entry->d_name);
                if (name != "." && name != "..")
                    names.append(name);
            }
            ::closedir(folder);
        } else {
            return fail(QStringLiteral("Could not read the folder %1").arg(shownName));
        }
        if (::mkdir(target.constData(), 0777) != 0)
            return fail(QStringLiteral("Could not create the folder %1").arg(shown(target.mid(target.lastIndexOf('/') + 1))));
        m_made.emplace_back(target, true);
        struct stat made {};
        if (::stat(target.constData(), &made) == 0)
            m_madeFolders.insert({made.st_dev, made.st_ino});
        for (const QByteArray& name : names) {
            const QByteArray from = source + '/' + name;
            // A folder this copy made, met again through a link or a mount: the copy is inside its source.
            struct stat entry {};
            if (::lstat(from.constData(), &entry) == 0 && S_ISDIR(entry.st_mode)
                && m_madeFolders.count({entry.st_dev, entry.st_ino}))
                continue;
            if (!copy(from, target + '/' + name, shownName + QLatin1Char('/') + shown(name), depth + 1))
                return false;
        }
        return true;
    }

    static bool writeAll(int output, const char* data, size_t size)
    {
        while (size > 0) {
            const ssize_t written = ::write(output, data, size);
            if (written < 0) {
                if (errno == EINTR)
                    continue;
                return false;
            }
            data += written;
            size -= size_t(written);
        }
        return true;
    }

    const std::atomic_bool* m_stop;
    // Each item made, in order, and whether it is a folder.
    std::vector<std::pair<QByteArray, bool>> m_made;
    std::set<std::pair<dev_t, ino_t>> m_madeFolders;
};

// `whole`: an item left out fails the copy (a move must not lose it with the source).
Result<void> copyInto(const QString& source, const QString& target, QStringList* skipped,
                      const std::atomic_bool* stop, bool whole)
{
    if (exists(target))
        return failed(QStringLiteral("%1 already exists").arg(QFileInfo(target).fileName()));
    TreeCopy copy(stop);
    bool copied = copy.copy(native(source), native(target), QFileInfo(source).fileName(), 0);
    if (skipped)
        *skipped = copy.skipped;
    if (copied && whole && !copy.skipped.isEmpty()) {
        copied = false;
        copy.error = QStringLiteral("%1 cannot be moved to another disk: only files, folders and links can")
                         .arg(copy.skipped.join(QStringLiteral(", ")));
    }
    if (copied)
        return {};
    copy.undo();
    return failed(copy.error);
}

}  // namespace

QString FileSystemActions::freeTarget(const QString& dest, const QString& name)
{
    const QString first = dest + QLatin1Char('/') + name;
    if (!exists(first))
        return first;
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    const bool hasExtension = dot > 0 && dot < name.size() - 1;
    const QString stem = hasExtension ? name.left(dot) : name;
    const QString extension = hasExtension ? name.mid(dot) : QString();
    for (int n = 2;; ++n) {
        const QString candidate = dest + QLatin1Char('/') + stem + QLatin1Char(' ') + QString::number(n) + extension;
        if (!exists(candidate))
            return candidate;
    }
}

bool FileSystemActions::isSameOrInside(const QString& path, const QString& folder)
{
    const QString cleanPath = QDir::cleanPath(path);
    const QString cleanFolder = QDir::cleanPath(folder);
    return cleanPath == cleanFolder || cleanPath.startsWith(cleanFolder + QLatin1Char('/'))
        || (cleanFolder == QLatin1String("/") && cleanPath.startsWith(cleanFolder));
}

Result<void> FileSystemActions::copyItem(const QString& source, const QString& target, QStringList* skipped,
                                         const std::atomic_bool* stop)
{
    return copyInto(source, target, skipped, stop, false);
}

bool FileSystemActions::landsInside(const QString& destination, const QString& source)
{
    if (isSameOrInside(destination, source))
        return true;
    // Through a link, the destination may be the source or lie below it under another name.
    const QString realSource = QFileInfo(source).canonicalFilePath();
    const QString realDestination = QFileInfo(destination).canonicalFilePath();
    return !realSource.isEmpty() && !realDestination.isEmpty() && QFileInfo(source).isDir() && !QFileInfo(source).isSymLink()
           && isSameOrInside(realDestination, realSource);
}

Result<void> FileSystemActions::moveItem(const QString& source, const QString& target, const std::atomic_bool* stop)
{
    const QString alreadyExists = QStringLiteral("%1 already exists").arg(QFileInfo(target).fileName());
    if (exists(target))
        return failed(alreadyExists);
    // The name may be taken between that look and the rename; another program's file there is kept.
    const int code = renameNoReplace(AT_FDCWD, QFile::encodeName(source).constData(), AT_FDCWD,
                                     QFile::encodeName(target).constData());
    if (code == 0)
        return {};
    if (code == EEXIST)
        return failed(alreadyExists);
    if (code != EXDEV)
        return failed(QString::fromLocal8Bit(std::strerror(code)));
    // The original is all there is of what could not be copied: it stays whole.
    if (Result<void> copied = copyInto(source, target, nullptr, stop, true); !copied.ok())
        return copied;
    // Half of the source may be gone: the complete copy is the one to keep.
    if (!removeItem(source))
        return failed(QStringLiteral("Moved, but the original could not be removed entirely"));
    return {};
}

Result<void> FileSystemActions::moveToTrash(const QString& path)
{
    QString pathInTrash;
    if (!QFile::moveToTrash(path, &pathInTrash))
        return failed(QStringLiteral("The item could not be moved to the trash"));
    if (QDir::isAbsolutePath(pathInTrash))
        return {};
    // Qt reports success with a relative place when it could not set up the home trash: the item then
    // sits below the working folder, with its note in "info" there. Put it back and remove the note and
    // the two folders when nothing else is in them.
    const QString misplaced = QFileInfo(pathInTrash).absoluteFilePath();
    if (renameNoReplace(AT_FDCWD, QFile::encodeName(misplaced).constData(), AT_FDCWD, QFile::encodeName(path).constData())
        != 0) {
        // Something took the item's name meanwhile: that stays, and so does the item with its note.
        return failed(QStringLiteral("The trash folder could not be set up and the item is now at %1; check that your "
                                     "home folder is writable")
                          .arg(misplaced));
    }
    const QDir working = QDir::current();
    QFile::remove(working.filePath(QStringLiteral("info/") + QFileInfo(pathInTrash).fileName() + QStringLiteral(".trashinfo")));
    working.rmdir(QStringLiteral("info"));
    working.rmdir(QStringLiteral("files"));
    return failed(QStringLiteral("The trash folder could not be set up; check that your home folder is writable"));
}
