/*
 * Filters text before it reaches a terminal, either dropping all control characters or keeping
 * line breaks and tabs.
 */
#include "TypedText.h"

namespace TypedText {

QString withoutControlCharacters(const QString& text)
{
    QString kept;
    kept.reserve(text.size());
    for (const QChar character : text) {
        if (character.category() != QChar::Other_Control)
            kept.append(character);
    }
    return kept;
}

QString pastedPrompt(const QString& prompt)
{
    QString normalized = prompt;
    // Pairs go first; otherwise "\r\n" would become two line breaks. "a\r\nb\rc" ends as
    // "a\nb\nc".
    normalized.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    normalized.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QString typed;
    typed.reserve(normalized.size());
    for (const QChar character : normalized) {
        const ushort code = character.unicode();
        // Escape (0x1B) is dropped, while the printable characters after it stay.
        const bool control = code < 0x20 || (code >= 0x7F && code <= 0x9F);
        if (!control || character == QLatin1Char('\n') || character == QLatin1Char('\t'))
            typed.append(character);
    }
    return typed;
}

}  // namespace TypedText
