#pragma once

#include <QString>

// Text typed into a terminal acts as keys.
namespace TypedText {

// The text without control characters: a line break or escape sequence inside a name or path would
// act in the terminal before the user sees it.
QString withoutControlCharacters(const QString& text);

}  // namespace TypedText
