#pragma once

#include "Result.h"

#include <QImage>
#include <QSize>
#include <QString>

// Reads an image file for the preview, off the GUI thread. The size is read from the file's header
// first: an image with more pixels than the cap is refused before any of it is decoded (a small PNG
// can unpack to gigabytes).
namespace ImageDecoder {

// About 256 MB once decoded at four bytes a pixel.
constexpr qint64 kPixelCap = 64LL * 1000 * 1000;

// Why an image is not shown.
struct Refusal {
    enum class Kind { Unreadable, TooLarge };
    Kind kind = Kind::Unreadable;
    // The image's size in pixels, when it is too large.
    QSize size;

    bool operator==(const Refusal& other) const = default;
};

// What the preview shows in place of the image.
Failure failureOf(const Refusal& refusal);

// The header's size, an invalid size when the file is no image this build reads.
QSize headerSize(const QString& path);

Result<QImage, Refusal> decode(const QString& path, qint64 pixelCap = kPixelCap);

}  // namespace ImageDecoder
