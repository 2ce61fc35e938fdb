#pragma once

#include <QString>

// Texts typed into the git controls.
namespace GitText {

// `text` without the blanks at its ends: space separators and tabs, not line breaks (a message of
// line breaks only is still a message).
QString trimBlanks(const QString& text);

// A file's path for a one-line list: a line break, tab or other control character in it is written as
// its escape ("\n", "\t", "\x1b"), so that the whole name shows on its line.
QString oneLinePath(const QString& path);

}  // namespace GitText
