#include "FileSystemActions.h"

#include "RenameNoReplace.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <unistd.h>

namespace {

void setError(QString* error, const QString& text)
{
    if (error)
        *error = text;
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

// `made` (when given) tells whether a folder was made at `target`, so that a failed copy removes only
// what it made and never an item another program put there meanwhile (a file or link is only ever
// put in place whole, and never over anything).
bool copyTree(const QString& source, const QString& target, QString* error, bool* made = nullptr)
{
    const QFileInfo info(source);
    if (info.isSymLink()) {
        // The link's own text, so that a relative link stays relative.
        char buffer[4096];
        const ssize_t length = ::readlink(QFile::encodeName(source).constData(), buffer, sizeof buffer - 1);
        if (length < 0 || ::symlink(QByteArray(buffer, int(length)).constData(), QFile::encodeName(target).constData()) != 0) {
            setError(error, QStringLiteral("Could not copy the link %1").arg(info.fileName()));
            return false;
        }
        return true;
    }
    if (!info.isDir()) {
        if (!QFile::copy(source, target)) {
            setError(error, QStringLiteral("Could not copy %1").arg(info.fileName()));
            return false;
        }
        return true;
    }
    if (!QDir().mkdir(target)) {
        setError(error, QStringLiteral("Could not create the folder %1").arg(QFileInfo(target).fileName()));
        return false;
    }
    if (made)
        *made = true;
    const QStringList names =
        QDir(source).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::NoSort);
    for (const QString& name : names) {
        if (!copyTree(source + QLatin1Char('/') + name, target + QLatin1Char('/') + name, error))
            return false;
    }
    return true;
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

bool FileSystemActions::copyItem(const QString& source, const QString& target, QString* error)
{
    if (exists(target)) {
        setError(error, QStringLiteral("%1 already exists").arg(QFileInfo(target).fileName()));
        return false;
    }
    bool made = false;
    if (copyTree(source, target, error, &made))
        return true;
    if (made)
        removeItem(target);
    return false;
}

bool FileSystemActions::moveItem(const QString& source, const QString& target, QString* error)
{
    const QString alreadyExists = QStringLiteral("%1 already exists").arg(QFileInfo(target).fileName());
    if (exists(target)) {
        setError(error, alreadyExists);
        return false;
    }
    // The name may be taken between that look and the rename; another program's file there is kept.
    const int code = renameNoReplace(AT_FDCWD, QFile::encodeName(source).constData(), AT_FDCWD,
                                     QFile::encodeName(target).constData());
    if (code == 0)
        return true;
    if (code == EEXIST) {
        setError(error, alreadyExists);
        return false;
    }
    if (code != EXDEV) {
        setError(error, QString::fromLocal8Bit(std::strerror(code)));
        return false;
    }
    if (!copyItem(source, target, error))
        return false;
    if (!removeItem(source)) {
        // Half of the source may be gone: the complete copy is the one to keep.
        setError(error, QStringLiteral("Moved, but the original could not be removed entirely"));
        return false;
    }
    return true;
}

bool FileSystemActions::moveToTrash(const QString& path, QString* error)
{
    QString pathInTrash;
    if (!QFile::moveToTrash(path, &pathInTrash)) {
        setError(error, QStringLiteral("The item could not be moved to the trash"));
        return false;
    }
    if (QDir::isAbsolutePath(pathInTrash))
        return true;
    // Qt reports success with a relative place when it could not set up the home trash: the item then
    // sits below the working folder, with its note in "info" there. Put it back and remove the note and
    // the two folders when nothing else is in them.
    const QString misplaced = QFileInfo(pathInTrash).absoluteFilePath();
    if (renameNoReplace(AT_FDCWD, QFile::encodeName(misplaced).constData(), AT_FDCWD, QFile::encodeName(path).constData())
        != 0) {
        // Something took the item's name meanwhile: that stays, and so does the item with its note.
        setError(error, QStringLiteral("The trash folder could not be set up and the item is now at %1; check that your "
                                       "home folder is writable")
                            .arg(misplaced));
        return false;
    }
    const QDir working = QDir::current();
    QFile::remove(working.filePath(QStringLiteral("info/") + QFileInfo(pathInTrash).fileName() + QStringLiteral(".trashinfo")));
    working.rmdir(QStringLiteral("info"));
    working.rmdir(QStringLiteral("files"));
    setError(error, QStringLiteral("The trash folder could not be set up; check that your home folder is writable"));
    return false;
}
