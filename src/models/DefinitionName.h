#pragma once

#include <QString>

// The name of a new agent or skill as the user types it, and the name its definition is saved under.
namespace DefinitionName {

// True when the typed name holds more than spaces and tabs (line breaks count as text here).
bool hasText(const QString& typed);

// The saved form: lower case, each space (U+0020) a hyphen, and only the characters that are letters
// or numbers of any script, or hyphens, kept; a character with combining marks goes or stays as a
// whole. Nothing is trimmed, so surrounding spaces become hyphens. The result is canonically composed,
// so a name typed with combining accents is saved as the same file name as one typed precomposed.
// Empty when nothing is left.
QString normalised(const QString& typed);

}  // namespace DefinitionName
