/*
 * Decodes image files with QImageReader under a pixel cap, and turns a refusal into the message
 * shown to the user.
 */
#include "ImageDecoder.h"

#include <QImageReader>

namespace ImageDecoder {

namespace {

Refusal tooLarge(const QSize& size)
{
    return Refusal {Refusal::Kind::TooLarge, size};
}

}  // namespace

QSize headerSize(const QString& path)
{
    QImageReader reader(path);
    return reader.canRead() ? reader.size() : QSize();
}

Result<QImage, Refusal> decode(const QString& path, qint64 pixelCap)
{
    QImageReader reader(path);
    if (!reader.canRead())
        return Refusal {};
    const QSize size = reader.size();
    // The product is taken in 64 bits, as 50000 x 50000 is 2,500,000,000 and would overflow an
    // int.
    if (size.isValid() && qint64(size.width()) * size.height() > pixelCap)
        return tooLarge(size);
    // Applies the orientation stored in the file, such as a photo's EXIF rotation; a quarter turn
    // swaps width and height but leaves the pixel count, so the check above still holds.
    reader.setAutoTransform(true);
    QImage image = reader.read();
    if (image.isNull())
        return Refusal {};
    // A format that gave no size up front is checked once decoded.
    if (qint64(image.width()) * image.height() > pixelCap)
        return tooLarge(image.size());
    return image;
}

Failure failureOf(const Refusal& refusal)
{
    if (refusal.kind == Refusal::Kind::Unreadable)
        return Failure(QStringLiteral("Cannot preview this file"));
    return Failure(QStringLiteral("This image is too large to preview (%1 x %2 pixels). Open it in another application.")
                       .arg(refusal.size.width())
                       .arg(refusal.size.height()),
                   QStringLiteral("この画像は大きすぎてプレビューできません（%1 x %2 ピクセル）。別のアプリケーションで開いてください。")
                       .arg(refusal.size.width())
                       .arg(refusal.size.height()));
}

}  // namespace ImageDecoder
