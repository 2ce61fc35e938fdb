/*
 * Cleans tool output in two passes: line breaks are unified and whole escape sequences cut out by
 * pattern, then the characters left are filtered one by one. lastLines() sends its decoded bytes
 * through the same cleaning before it splits and trims them.
 */
#include "ToolOutputText.h"

#include <QRegularExpression>
#include <QStringList>

namespace ToolOutputText {

namespace {

// An escape character with what it introduces: a control sequence, an operating-system command up to
// its terminator, a character-set selection, or the one character after it.
const QRegularExpression& escapeSequence()
{
    // The closing "?" lets an escape at the very end match alone. A command without its terminator
    // loses only the escape and "]"; its text stays.
    static const QRegularExpression pattern(QStringLiteral(
        "\\x{1B}(?:\\[[0-?]*[ -/]*[@-~]|\\][^\\x{07}\\x{1B}]*(?:\\x{07}|\\x{1B}\\\\)|[()][A-Za-z0-9]|.)?"));
    return pattern;
}

bool changesDirection(char16_t code)
{
    return code == 0x061C || code == 0x200E || code == 0x200F || (code >= 0x202A && code <= 0x202E)
        || (code >= 0x2066 && code <= 0x2069);
}

}  // namespace

QString printable(const QString& text)
{
    QString normalized = text;
    normalized.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    normalized.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    // Must come before the filter below, which would drop only the escape character of a colour
    // code and leave "[31m" as text.
    normalized.remove(escapeSequence());
    QString kept;
    kept.reserve(normalized.size());
    for (const QChar character : std::as_const(normalized)) {
        const char16_t code = character.unicode();
        const bool control = character.category() == QChar::Other_Control;
        if ((control && character != QLatin1Char('\n') && character != QLatin1Char('\t')) || changesDirection(code))
            continue;
        kept.append(character);
    }
    return kept;
}

QString lastLines(const QByteArray& output, int count)
{
    QStringList lines;
    for (const QString& line : printable(QString::fromUtf8(output)).split(QLatin1Char('\n'))) {
        if (!line.trimmed().isEmpty())
            lines.append(line.trimmed());
    }
    return lines.mid(qMax(0, int(lines.size()) - count)).join(QLatin1Char('\n'));
}

}  // namespace ToolOutputText
