#pragma once

#include "FileReadError.h"

#include <QByteArray>
#include <QString>

#include <optional>

// Strict UTF-8: text that is not valid UTF-8 is refused rather than patched with replacement characters.
namespace Utf8Text {

// The text of the bytes, a byte-order mark kept as U+FEFF; nothing when they are not valid UTF-8.
std::optional<QString> decode(const QByteArray& bytes);

// The whole file decoded, when it is a regular file of at most `limit` bytes (see RegularFile::read())
// holding valid UTF-8; else why not.
Result<QString, FileReadError> readFile(const QString& path, qint64 limit);

}  // namespace Utf8Text
