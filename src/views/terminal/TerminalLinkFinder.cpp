/*
 * Turns a clicked cell into a path-like word. pathAt() asks TerminalPromptReader which line covers
 * the row, converts the cell to a UTF-16 index with characterAtCell(), and hands both to
 * pathInLine(). That grows a word outward to the nearest delimiters, trims its end and decides by
 * shape alone, without asking whether the file exists.
 */
#include "TerminalLinkFinder.h"

#include "TerminalPromptReader.h"

#include <QRegularExpression>

#include <utf8proc.h>

namespace TerminalLinkFinder {

namespace {

bool endsWord(QChar character)
{
    static const QString delimiters = QStringLiteral("\"'`<>()[]{}|,;");
    const ushort code = character.unicode();
    // Box drawing and block elements frame the panels of terminal programs.
    const bool isFrame = code >= 0x2500 && code <= 0x259F;
    return character.isSpace() || character.isNull() || delimiters.contains(character) || isFrame;
}

// A name with an extension ("README.md", "app.test.ts"), with an optional line and column.
bool looksLikeFileName(const QString& word)
{
    static const QRegularExpression fileName(
        QStringLiteral("^[\\w.+-]*\\w\\.[A-Za-z0-9]+(:\\d+(:\\d+)?)?$"), QRegularExpression::UseUnicodePropertiesOption);
    return fileName.match(word).hasMatch();
}

// Takes closing marks off one at a time: "app.cpp:12:." becomes "app.cpp:12".
QString trimmedPunctuation(QString word)
{
    static const QRegularExpression lineSuffix(QStringLiteral(":\\d+(:\\d+)?$"));
    static const QString closing = QStringLiteral(".,:;!?");
    while (!word.isEmpty() && closing.contains(word.back()) && !lineSuffix.match(word).hasMatch())
        word.chop(1);
    return word;
}

// The index of the character that covers `cell` of the line; -1 past its end.
int characterAtCell(const QString& line, int cell)
{
    int covered = 0;
    const QVector<uint> codePoints = line.toUcs4();
    int index = 0;
    for (const uint codePoint : codePoints) {
        // In "a中b" the wide character covers cells 1 and 2, so either cell gives index 1. A
        // zero-width mark adds nothing and is never returned itself.
        covered += TerminalPromptReader::codePointWidth(codePoint);
        if (covered > cell)
            return index;
        // The index counts UTF-16 units, as QString::at() does, so a code point that needs a
        // surrogate pair advances it by two.
        index += QChar::requiresSurrogates(codePoint) ? 2 : 1;
    }
    return -1;
}

}  // namespace

std::optional<QString> pathAt(const QStringList& lines, int rowsBelow, int rowCount, int columnCount, int row,
                              int column)
{
    if (row < 0 || row >= rowCount || column < 0)
        return std::nullopt;
    const int columns = qMax(1, columnCount);
    for (const TerminalPromptReader::ViewportLine& line :
         TerminalPromptReader::viewportLines(lines, rowsBelow, rowCount, columns)) {
        if (row < line.firstRow || row >= line.firstRow + TerminalPromptReader::rowsOf(line.text, columns))
            continue;
        // With 80 columns, a line starting at row -1 and a click at row 0, column 5 look up cell
        // 85.
        const int index = characterAtCell(line.text, (row - line.firstRow) * columns + column);
        return index < 0 ? std::nullopt : pathInLine(line.text, index);
    }
    return std::nullopt;
}

std::optional<QString> pathInLine(const QString& line, int index)
{
    if (index < 0 || index >= line.size() || endsWord(line.at(index)))
        return std::nullopt;
    int start = index;
    while (start > 0 && !endsWord(line.at(start - 1)))
        --start;
    int end = index + 1;
    while (end < line.size() && !endsWord(line.at(end)))
        ++end;
    // Trimming follows the search, so a click on the full stop of "src/app.cpp:12." still gives
    // "src/app.cpp:12".
    const QString word = trimmedPunctuation(line.mid(start, end - start));
    if (word.isEmpty() || word.contains(QStringLiteral("://")))
        return std::nullopt;
    // A slash anywhere in the word is enough, but a lone "/" is not.
    const bool hasFolder = word.contains(QLatin1Char('/')) && word != QStringLiteral("/");
    if (hasFolder || word.startsWith(QLatin1Char('~')) || looksLikeFileName(word))
        return word;
    return std::nullopt;
}

}  // namespace TerminalLinkFinder
