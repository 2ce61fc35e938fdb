/*
 * Encodes an image as PNG in memory, then writes it under a random name into the private temporary
 * folder and returns the path. A null image or a failed encoding gives none silently; a missing
 * folder or a failed write is logged as well.
 */
#include "ClipboardImageStore.h"

#include "AppPaths.h"
#include "AtomicFile.h"
#include "Logger.h"

#include <QBuffer>
#include <QUuid>

namespace ClipboardImageStore {

namespace {

const Logger kLog(QStringLiteral("IMETerminalView"));

}  // namespace

QString folder()
{
    return AppPaths::privateTemporaryDirectory();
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
    if (directory.isEmpty()) {
        kLog.warning(QStringLiteral("Not saving a pasted image: there is no private folder for it"));
        return std::nullopt;
    }
    // Eight upper-case hex digits of a random UUID, as in clipboard-3F2A9C01.png, make a clash
    // between pastes unlikely.
    const QString name = QStringLiteral("clipboard-")
        + QUuid::createUuid().toString(QUuid::WithoutBraces).left(8).toUpper() + QStringLiteral(".png");
    const QString path = directory + QLatin1Char('/') + name;
    AtomicFile::Options options;
    // Mode 0600: the owner alone can read or write the file.
    options.permissions = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    if (const Result<void> written = AtomicFile::write(path, png, options); !written.ok()) {
        kLog.warning(written.error());
        return std::nullopt;
    }
    return path;
}

}  // namespace ClipboardImageStore
