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
