#pragma once

#include <QString>

#include <optional>

// The integration text that tells every agent session how to reach the app through the helper tool,
// and the two forms in which sessions receive it.
namespace SessionControlPrompt {

// Fixed English instructions (with Japanese example phrases), 46 lines, no final line feed.
QString text();

// The integration text (only when the helper tool exists) and the memory block (only when present and
// not empty), joined by an empty line, a line "---" and an empty line; nothing when neither is there.
std::optional<QString> combined(const std::optional<QString>& memoryContext, bool cliAvailable);

// `value` as a TOML basic string: quoted, with \t \n \r \" \\ escapes, other control characters and
// U+007F as \uXXXX, everything else unchanged.
QString tomlBasicString(const QString& value);

// Deletes the SKILL.md of the skills `brindlow-open-file` and `brindlow-session-split` in
// ~/.claude/skills when an older version wrote it (its front matter names the skill and it uses
// $BRINDLOW_CLI), then the skill's folder if nothing else is left in it. Never fails: problems are
// logged or skipped.
void removeLegacySkills();

}  // namespace SessionControlPrompt
