#pragma once

#include <QImage>
#include <QString>

#include <optional>

// Keeps images pasted into a terminal as PNG files, so that an agent tool can be handed their path.
// They live in Brindlow's private temporary folder (mode 0700), never in a folder other users can read
// or plant files in.
namespace ClipboardImageStore {

// Empty when no private folder can be had.
QString folder();
// The new file's path, or none when the image cannot be encoded or written.
std::optional<QString> save(const QImage& image);

}  // namespace ClipboardImageStore
