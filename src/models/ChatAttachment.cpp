/*
 * Sorts attached files into images and other files by name alone, and derives the name shown for
 * them.
 */
#include "ChatAttachment.h"

#include <QFileInfo>
#include <QMimeDatabase>

const QStringList& ChatAttachment::imageContentTypes()
{
    static const QStringList types {QStringLiteral("image"),      QStringLiteral("image/png"),
                                    QStringLiteral("image/jpeg"), QStringLiteral("image/gif"),
                                    QStringLiteral("image/webp"), QStringLiteral("image/svg+xml")};
    return types;
}

ChatAttachment::AttachmentType ChatAttachment::typeForFile(const QString& path)
{
    // Matching by extension never opens the file, so it need not exist or be readable.
    const QMimeType mime = QMimeDatabase().mimeTypeForFile(path, QMimeDatabase::MatchExtension);
    // An unknown extension yields the default type, application/octet-stream.
    if (!mime.isValid() || mime.isDefault())
        return AttachmentType::File;
    for (const QString& type : imageContentTypes()) {
        const bool generic = !type.contains(QLatin1Char('/'));
        // "image" becomes the prefix "image/", so "image/bmp" matches although it is not listed.
        if (generic ? mime.name().startsWith(type + QLatin1Char('/')) : mime.inherits(type))
            return AttachmentType::Image;
    }
    return AttachmentType::File;
}

QString ChatAttachment::fileName() const
{
    return QFileInfo(path).fileName();
}
