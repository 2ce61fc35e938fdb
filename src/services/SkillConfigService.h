#pragma once

#include <QString>
#include <QStringList>

// Skill folders on disk: the symbolic links that make one skill folder visible under the other skills
// folders (the `.agents/skills` twin of a `.claude/skills` folder and the reverse, and the Codex tool's
// `~/.codex/skills`). Holds no state; every call works on the disk as it is.
class SkillConfigService {
public:
    // A skill name becomes a folder or link name: it must be one path component.
    static bool isUsableFolderName(const QString& name);

    // `~/.claude/skills` and `~/.codex/skills`.
    static QString userClaudeSkillsFolder();
    static QString userCodexSkillsFolder();

    // Links `~/.codex/skills/<skillName>` to the skill folder unless something of that name is there
    // already or the folder lives in `~/.codex/skills` itself. Failures are ignored.
    void syncSkillToCodex(const QString& skillDir, const QString& skillName) const;
    // Links every skill folder of `~/.claude/skills` into `~/.codex/skills`.
    void syncAllSkillsToCodex() const;
    // Removes the links of `~/.codex/skills` that point into `~/.claude/skills`; nothing else.
    void unsyncAllSkillsFromCodex() const;
};
