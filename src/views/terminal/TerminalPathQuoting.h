#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// File paths typed into a terminal as shell words: every character the shell would read specially
// gets a backslash, so the path reaches a command as one unchanged word. A path holding a line feed or
// any other control character is refused: typed into a terminal it would act as keys, not as text.
namespace TerminalPathQuoting {

std::optional<QString> quote(const QString& path);
// The quoted paths joined by one space; none when any path is refused.
std::optional<QString> quoteAll(const QStringList& paths);

}  // namespace TerminalPathQuoting
