/*
 * Escapes paths one UTF-16 unit at a time, giving up the whole result at the first control
 * character.
 */
#include "TerminalPathQuoting.h"

namespace TerminalPathQuoting {

namespace {

bool isPlain(QChar character)
{
    // Shell metacharacters are ASCII, so both halves of a surrogate pair pass unescaped and stay
    // together.
    if (character.unicode() >= 0x80)
        return true;
    if (character.isLetterOrNumber())
        return true;
    return QStringLiteral("/._-+,:@").contains(character);
}

}  // namespace

std::optional<QString> quote(const QString& path)
{
    QString quoted;
    quoted.reserve(path.size() * 2);
    for (const QChar character : path) {
        // Tested before isPlain(), which would let control characters from 0x80 up through.
        if (character.category() == QChar::Other_Control)
            return std::nullopt;
        if (!isPlain(character))
            quoted += QLatin1Char('\\');
        quoted += character;
    }
    return quoted;
}

std::optional<QString> quoteAll(const QStringList& paths)
{
    QStringList quoted;
    for (const QString& path : paths) {
        const auto word = quote(path);
        if (!word)
            return std::nullopt;
        quoted << *word;
    }
    return quoted.join(QLatin1Char(' '));
}

}  // namespace TerminalPathQuoting
