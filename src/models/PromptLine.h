#pragma once

#include <QString>

#include <optional>

// The prompt lines the agent tools draw: a marker ("❯" with a no-break space or a space after it, or
// "> ") followed by what the user typed.
namespace PromptLine {

// Prompts are kept to this many user-perceived characters.
constexpr int kLongestPrompt = 120;

// The text after the marker that begins `line` (blanks around the line and the text ignored), cut to
// kLongestPrompt characters. None when no marker begins the line or the text is only a rule of "─"
// or "-" characters.
std::optional<QString> promptText(const QString& line);

// The first prompt line of a terminal's text, once its escape sequences and NUL characters are gone.
std::optional<QString> firstPromptIn(const QString& terminalText);

// The first `count` user-perceived characters (grapheme clusters), so that no emoji or accent is cut
// in half.
QString firstCharacters(const QString& text, int count);

}  // namespace PromptLine
