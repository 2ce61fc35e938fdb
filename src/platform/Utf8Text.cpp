/*
 * Decodes bytes as UTF-8 and reports any flaw as a failure; readFile() passes on read errors
 * unchanged and adds NotUtf8.
 */
#include "Utf8Text.h"

#include "RegularFile.h"

#include <QTextCodec>

namespace Utf8Text {

std::optional<QString> decode(const QByteArray& bytes)
{
    // Without IgnoreHeader the converter would swallow a leading byte-order mark.
    QTextCodec::ConverterState state(QTextCodec::IgnoreHeader);
    QString text = QTextCodec::codecForName("UTF-8")->toUnicode(bytes.constData(), bytes.size(), &state);
    // remainingChars catches input cut off inside a character, such as a lone 0xE3 at the end.
    if (state.invalidChars > 0 || state.remainingChars > 0)
        return std::nullopt;
    return text;
}

Result<QString, FileReadError> readFile(const QString& path, qint64 limit)
{
    const auto bytes = RegularFile::read(path, limit);
    if (!bytes.ok())
        return bytes.reason();
    if (std::optional<QString> text = decode(bytes.value()))
        return *text;
    FileReadError error;
    error.reason = FileReadError::Reason::NotUtf8;
    error.path = path;
    return error;
}

}  // namespace Utf8Text
