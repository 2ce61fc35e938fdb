/*
 * Works out the folders and files the program uses from environment variables, standard locations
 * and the executable's place. Some functions only compute a path, while others also create the
 * folder. Temporary folders go through ensurePrivateFolder() at each level before their path is
 * returned.
 */
#include "AppPaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace AppPaths {

bool ensurePrivateFolder(const QString& path)
{
    const QByteArray native = QFile::encodeName(path);
    // An existing entry is accepted for now, since the folder may remain from an earlier run; the
    // checks below decide whether it can be used.
    if (::mkdir(native.constData(), 0700) != 0 && errno != EEXIST)
        return false;
    struct stat status {};
    // lstat() does not follow links, so a link to a folder is refused. This must come before
    // chmod(), which would follow one.
    if (::lstat(native.constData(), &status) != 0 || !S_ISDIR(status.st_mode) || status.st_uid != ::getuid())
        return false;
    if ((status.st_mode & 0777) != 0700 && ::chmod(native.constData(), 0700) != 0)
        return false;
    return true;
}

QString appSupportDirectory()
{
    const QString path =
        QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/Brindlow");
    QDir().mkpath(path);
    return path;
}

QString resourcesDirectory()
{
    const QString overridden = qEnvironmentVariable("BRINDLOW_RESOURCES_DIR");
    if (!overridden.isEmpty())
        return overridden;
    return QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/../share/brindlow"));
}

QString settingsFile()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
        + QStringLiteral("/Brindlow/Brindlow.conf");
}

QString privateTemporaryDirectory(const QString& subfolder)
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    const QString root = !runtime.isEmpty() && QFileInfo(runtime).isDir()
        ? runtime + QStringLiteral("/Brindlow")
        : QDir::tempPath() + QStringLiteral("/brindlow-") + QString::number(::getuid());
    if (!ensurePrivateFolder(root))
        return QString();
    // The root is checked first, so a subfolder is only made inside a private folder. mkdir()
    // creates one level only, so "a/b" needs "a" to exist already.
    if (subfolder.isEmpty())
        return root;
    const QString path = root + QLatin1Char('/') + subfolder;
    return ensurePrivateFolder(path) ? path : QString();
}

QString applicationId()
{
    return QStringLiteral(BRINDLOW_APP_ID);
}

}  // namespace AppPaths
