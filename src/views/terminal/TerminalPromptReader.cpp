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

QList<ViewportLine> viewportLines(const QStringList& lines, int rowsBelow, int rowCount, int columnCount)
{
    QList<ViewportLine> placed;
    // The rows of the lines below the current one, up from the last row.
    int rowsUnder = 0;
    for (auto line = lines.crbegin(); line != lines.crend() && rowsUnder < rowsBelow + rowCount; ++line) {
        const int rows = rowsOf(*line, columnCount);
        if (rowsUnder + rows > rowsBelow)
            placed.prepend({*line, rowCount + rowsBelow - rowsUnder - rows});
        rowsUnder += rows;
    }
    return placed;
}

QStringList visibleLines(const QStringList& lines, int rowsBelow, int rowCount, int columnCount)
{
    QStringList visible;
    for (const ViewportLine& line : viewportLines(lines, rowsBelow, rowCount, columnCount)) {
        if (line.firstRow >= 0)
            visible << line.text;
    }
    return visible;
}

int rowsOf(const QString& line, int columnCount)
{
    const int columns = qMax(1, columnCount);
    return qMax(1, (cellWidth(line) + columns - 1) / columns);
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
