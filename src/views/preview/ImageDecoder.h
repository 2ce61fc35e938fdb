#pragma once

#include <QImage>
#include <QSize>
#include <QString>

#include <variant>

// Reads an image file for the preview, off the GUI thread. The size is read from the file's header
// first: an image with more pixels than the cap is refused before any of it is decoded (a small PNG
// can unpack to gigabytes).
namespace ImageDecoder {

// About 256 MB once decoded at four bytes a pixel.
constexpr qint64 kPixelCap = 64LL * 1000 * 1000;

struct Unreadable {};
struct TooLarge {
    QSize size;
};
using Result = std::variant<QImage, Unreadable, TooLarge>;

// The header's size, an invalid size when the file is no image this build reads.
QSize headerSize(const QString& path);

Result decode(const QString& path, qint64 pixelCap = kPixelCap);

}  // namespace ImageDecoder
