/*
 * Maps emulator lines to viewport rows by measuring their text, and picks the prompt out of a set
 * of rows. Widths build up from codePointWidth() through cellWidth() to rowsOf(), which
 * viewportLines() uses to place lines from the bottom up.
 */
#include "TerminalPromptReader.h"

#include "PromptLine.h"

#include <utf8proc.h>

namespace TerminalPromptReader {

std::optional<QString> promptFrom(const QStringList& rows)
{
    std::optional<QString> candidate;
    for (const QString& row : rows) {
        QString text = row;
        text.remove(QChar(0));
        if (std::optional<QString> prompt = PromptLine::promptText(text))
            candidate = prompt;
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
        // With 24 rows in the viewport and 10 below it, a 4-row line above 8 counted rows starts
        // at 24 + 10 - 8 - 4 = 22, and its last two rows lie under the viewport.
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
    // At 80 columns, 81 cells take two rows; an empty line still takes one.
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
