#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// Finds the file path a click in a terminal lands on. The emulator itself only turns URLs into
// links; paths such as "src/app.cpp:12:3", "~/notes" or "README.md" are found here in the text.
namespace TerminalLinkFinder {

// The path-like word under the cell at `row` and `column` of the viewport; none when the cell holds no
// such word. `lines`, `rowsBelow`, `rowCount` and `columnCount` place the emulator's lines on the
// viewport as TerminalPromptReader::viewportLines() does.
std::optional<QString> pathAt(const QStringList& lines, int rowsBelow, int rowCount, int columnCount, int row,
                              int column);

// The path-like word of `line` that holds the character at `index`, without punctuation that ends a
// sentence around it; a line and column suffix (":12" or ":12:3") is kept. URLs are not paths here.
std::optional<QString> pathInLine(const QString& line, int index);

}  // namespace TerminalLinkFinder
