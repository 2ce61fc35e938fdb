#include "TerminalPromptReader.h"

#include <QTextBoundaryFinder>

#include <utf8proc.h>

namespace TerminalPromptReader {

namespace {

const QString kPromptPrefixes[] = {
    QStringLiteral("\u276F\u00A0"),
    QStringLiteral("\u276F "),
    QStringLiteral("> "),
};

// Rules drawn with these characters sit next to prompt markers without being prompts.
bool isSeparatorOnly(const QString& text)
{
    for (const QChar character : text) {
        if (character != QChar(0x2500) && character != QLatin1Char('-'))
            return false;
    }
    return true;
}

QString trimmedTrailingBlanks(const QString& text)
{
    int end = text.size();
    while (end > 0 && text.at(end - 1) == QLatin1Char(' '))
        --end;
    return text.left(end);
}

// The first `count` user-perceived characters, so that no emoji or accent is cut in half.
QString firstCharacters(const QString& text, int count)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    int taken = 0;
    while (taken < count && finder.toNextBoundary() != -1)
        ++taken;
    return taken < count ? text : text.left(finder.position());
}

}  // namespace

std::optional<QString> promptFrom(const QStringList& rows)
{
    std::optional<QString> candidate;
    for (const QString& row : rows) {
        QString text = trimmedTrailingBlanks(row);
        text.remove(QChar(0));
        text = text.trimmed();
        for (const QString& prefix : kPromptPrefixes) {
            if (!text.startsWith(prefix))
                continue;
            const QString rest = text.mid(prefix.size()).trimmed();
            if (!rest.isEmpty() && !isSeparatorOnly(rest))
                candidate = firstCharacters(rest, kLongestPrompt);
        }
    }
    return candidate;
}

QStringList visibleLines(const QStringList& lines, int displayOffset, int rowCount, int columnCount)
{
    QStringList visible;
    const int columns = qMax(1, columnCount);
    int row = 0;
    for (const QString& line : lines) {
        if (row >= displayOffset + rowCount)
            break;
        if (row >= displayOffset)
            visible << line;
        row += qMax(1, (cellWidth(line) + columns - 1) / columns);
    }
    return visible;
}

int cellWidth(const QString& text)
{
    int width = 0;
    for (const uint codePoint : text.toUcs4())
        width += codePointWidth(codePoint);
    return width;
}

int codePointWidth(uint codePoint)
{
    return qMax(0, utf8proc_charwidth(static_cast<utf8proc_int32_t>(codePoint)));
}

}  // namespace TerminalPromptReader
