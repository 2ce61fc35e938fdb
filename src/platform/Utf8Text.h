#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// Strict UTF-8: text that is not valid UTF-8 is refused rather than patched with replacement characters.
namespace Utf8Text {

// The text of the bytes, a byte-order mark kept as U+FEFF; nothing when they are not valid UTF-8.
std::optional<QString> decode(const QByteArray& bytes);

// The whole file decoded; nothing when it cannot be read or is not valid UTF-8.
std::optional<QString> readFile(const QString& path);

}  // namespace Utf8Text
