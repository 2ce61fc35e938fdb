#pragma once

#include "AgentScope.h"
#include "L10n.h"

#include <QString>

#include <optional>

// What the New Skill sheet makes of its input: the folder-safe skill name, whether Create can be
// pressed, and the preview of where the skill goes.
class NewSkillInput {
public:
    // Lower-cased, each space U+0020 made a hyphen (also at the ends), then every character that is
    // not a letter, a number or a hyphen dropped; characters are taken as the user sees them, so a
    // letter with a combining accent stays whole.
    static QString skillName(const QString& typed);
    // The typed name holds more than tabs and spaces of any kind (line breaks count as content).
    static bool hasName(const QString& typed);
    // A name is typed and, for a project skill, there is a project folder to put it in.
    static bool canCreate(const QString& typed, AgentScope scope, bool hasProjectDirectory);
    // "~/.claude/skills/ (+ ~/.agents/skills/ symlink)", "<folder name>/.claude/skills/ (+ .agents/skills/
    // symlink)" or "Not selected".
    static QString saveLocationText(AgentScope scope, const std::optional<QString>& projectDirectory,
                                    const L10n& l10n);
};
