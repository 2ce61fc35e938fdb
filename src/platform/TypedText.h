#pragma once

#include <QString>

// Text typed into a terminal acts as keys.
namespace TypedText {

// The text without control characters: a line break or escape sequence inside a name or path would
// act in the terminal before the user sees it.
QString withoutControlCharacters(const QString& text);

// A prompt as it is typed into a session: it goes in as pasted text, so a line break does not submit
// it early; line endings become "\n" and the other control characters are dropped, as they would act
// as keys (an escape sequence could even end the paste and turn the rest into keystrokes).
QString pastedPrompt(const QString& prompt);

}  // namespace TypedText
