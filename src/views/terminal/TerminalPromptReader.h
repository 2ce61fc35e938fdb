#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// Finds the prompt the user is submitting among the rows a terminal shows: the text after a prompt
// marker ("❯" or ">") on the lowest row that has one.
namespace TerminalPromptReader {

// `rows` from the top of the viewport down. None when no row holds a prompt.
std::optional<QString> promptFrom(const QStringList& rows);

// One of the emulator's lines placed on the viewport: `firstRow` is the viewport row its first row is
// on, negative when it begins above the viewport.
struct ViewportLine {
    QString text;
    int firstRow = 0;
};

// The lines with a row in the viewport, top to bottom. `lines` are the emulator's lines down to the
// last row of its screen (a line wrapped over several rows counts once), `rowsBelow` the rows under the
// viewport (those the user scrolled back over). Rows are counted up from the last one: the emulator
// never re-wraps, so a row keeps the width the screen had when it was written, and counting at today's
// width goes wrong on every line written at another width; from the bottom, only the lines near the
// viewport count.
QList<ViewportLine> viewportLines(const QStringList& lines, int rowsBelow, int rowCount, int columnCount);
// The texts of the lines whose first row is in the viewport.
QStringList visibleLines(const QStringList& lines, int rowsBelow, int rowCount, int columnCount);
// How many rows the line takes at that width.
int rowsOf(const QString& line, int columnCount);

// How many character cells the text takes in a terminal (wide East Asian characters take two).
int cellWidth(const QString& text);
// The cells of one code point, as the emulator counts them: two for a wide character, none for a
// combining mark or a variation selector.
int codePointWidth(uint codePoint);

}  // namespace TerminalPromptReader
