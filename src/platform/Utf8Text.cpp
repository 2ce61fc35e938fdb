#include "Utf8Text.h"

#include "RegularFile.h"

#include <QTextCodec>

namespace Utf8Text {

std::optional<QString> decode(const QByteArray& bytes)
{
    QTextCodec::ConverterState state(QTextCodec::IgnoreHeader);
    QString text = QTextCodec::codecForName("UTF-8")->toUnicode(bytes.constData(), bytes.size(), &state);
    if (state.invalidChars > 0 || state.remainingChars > 0)
        return std::nullopt;
    return text;
}

std::variant<QString, FileReadError> readFile(const QString& path, qint64 limit)
{
    auto bytes = RegularFile::read(path, limit);
    if (auto* error = std::get_if<FileReadError>(&bytes))
        return *error;
    if (std::optional<QString> text = decode(std::get<QByteArray>(bytes)))
        return *text;
    FileReadError error;
    error.reason = FileReadError::Reason::NotUtf8;
    error.path = path;
    return error;
}

}  // namespace Utf8Text
