#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// Finds the prompt the user is submitting among the rows a terminal shows: the text after a prompt
// marker ("❯" or ">") on the lowest row that has one.
namespace TerminalPromptReader {

// `rows` from the top of the viewport down. None when no row holds a prompt.
std::optional<QString> promptFrom(const QStringList& rows);

// The rows whose start is visible: `lines` are the emulator's lines (a line wrapped over several rows
// counts once), `displayOffset` the first visible row, counted over all rows of the scroll-back.
QStringList visibleLines(const QStringList& lines, int displayOffset, int rowCount, int columnCount);

// How many character cells the text takes in a terminal (wide East Asian characters take two).
int cellWidth(const QString& text);
// The cells of one code point, as the emulator counts them: two for a wide character, none for a
// combining mark or a variation selector.
int codePointWidth(uint codePoint);

}  // namespace TerminalPromptReader
