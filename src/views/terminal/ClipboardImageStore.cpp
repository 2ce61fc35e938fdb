#include "ClipboardImageStore.h"

#include "AtomicFile.h"
#include "Logger.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QUuid>

#include <unistd.h>

namespace ClipboardImageStore {

namespace {

const Logger kLog(QStringLiteral("IMETerminalView"));

constexpr QFileDevice::Permissions kOwnerOnlyFolder =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
constexpr QFileDevice::Permissions kGroupAndOthers = QFileDevice::ReadGroup | QFileDevice::WriteGroup
    | QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;

// The folder exists, is a real folder of this user and nobody else may enter it.
bool preparePrivateFolder(const QString& path)
{
    QDir().mkpath(path);
    const QFileInfo info(path);
    if (info.isSymLink() || !info.isDir() || info.ownerId() != ::getuid()) {
        kLog.warning(QStringLiteral("Not saving pasted images: %1 is not a private folder of this user").arg(path));
        return false;
    }
    if ((info.permissions() & kGroupAndOthers) == 0)
        return true;
    return QFile::setPermissions(path, kOwnerOnlyFolder);
}

}  // namespace

QString folder()
{
    return QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation) + QStringLiteral("/Brindlow");
}

std::optional<QString> save(const QImage& image)
{
    if (image.isNull())
        return std::nullopt;
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG"))
        return std::nullopt;

    const QString directory = folder();
    if (!preparePrivateFolder(directory))
        return std::nullopt;
    const QString name = QStringLiteral("clipboard-")
        + QUuid::createUuid().toString(QUuid::WithoutBraces).left(8).toUpper() + QStringLiteral(".png");
    const QString path = directory + QLatin1Char('/') + name;
    AtomicFile::Options options;
    options.permissions = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    QString error;
    if (!AtomicFile::write(path, png, &error, options)) {
        kLog.warning(error);
        return std::nullopt;
    }
    return path;
}

}  // namespace ClipboardImageStore
