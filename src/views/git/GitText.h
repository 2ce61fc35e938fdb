#pragma once

#include <QString>

// Texts typed into the git controls.
namespace GitText {

// `text` without the blanks at its ends: space separators and tabs, not line breaks (a message of
// line breaks only is still a message).
QString trimBlanks(const QString& text);

}  // namespace GitText
