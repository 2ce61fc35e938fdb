#include "ImageDecoder.h"

#include <QImageReader>

namespace ImageDecoder {

QSize headerSize(const QString& path)
{
    QImageReader reader(path);
    return reader.canRead() ? reader.size() : QSize();
}

Result decode(const QString& path, qint64 pixelCap)
{
    QImageReader reader(path);
    if (!reader.canRead())
        return Unreadable {};
    const QSize size = reader.size();
    if (size.isValid() && qint64(size.width()) * size.height() > pixelCap)
        return TooLarge {size};
    reader.setAutoTransform(true);
    QImage image = reader.read();
    if (image.isNull())
        return Unreadable {};
    // A format that gave no size up front is checked once decoded.
    if (qint64(image.width()) * image.height() > pixelCap)
        return TooLarge {image.size()};
    return image;
}

}  // namespace ImageDecoder
