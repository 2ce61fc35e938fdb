#pragma once

#include "AgentScope.h"
#include "Skill.h"
#include "SkillConfigError.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// Skill folders on disk: finds them, reads each `SKILL.md` into a Skill, writes a Skill back, and keeps
// the symbolic links that make one skill folder visible under the other skills folders (the
// `.agents/skills` twin of a `.claude/skills` folder and the reverse, and the Codex tool's
// `~/.codex/skills`). Holds no state; every call works on the disk as it is.
class SkillConfigService {
public:
    // The skills folders inside a project (and the home), relative to it.
    static QStringList claudeSkillsPaths();
    static QStringList codexSkillsPaths();
    static QStringList allSkillsPaths();
    // The front-matter keys that Skill has fields for; every other key travels in extraFrontmatter.
    static QStringList knownKeys();

    // `~/.claude/skills` and `~/.codex/skills`.
    static QString userClaudeSkillsFolder();
    static QString userCodexSkillsFolder();

    // `<projectDir>/.claude/skills` then `<projectDir>/.agents/skills`; the first skill of a name wins.
    QList<Skill> loadProjectSkills(const QString& projectDir) const;
    // `~/.claude/skills`, `~/.codex/skills`, `~/.agents/skills`; the first skill of a name wins.
    QList<Skill> loadUserSkills() const;

    // A failure saying why when the text has no front matter or it is not a YAML mapping with string keys.
    Result<Skill> parseSkillContent(const QString& text, const QString& filePath, AgentScope scope) const;
    QString serializeSkill(const Skill& skill) const;

    // Writes the skill to its file path, or without one to `<skillsFolder>/<name>/SKILL.md`, then adds
    // the twin link and, when asked, the Codex link (a failed link never fails the save). A name that is
    // not a single folder name ("", ".", "..", or with a "/") is refused for a new folder and gets no links.
    [[nodiscard]] Result<void, SkillConfigError> saveSkill(const Skill& skill, const std::optional<QString>& skillsFolder,
                                              bool syncToCodex) const;
    // Saves a skill into a new folder `<skillsFolder>/<name>` (and sets its file path there); refuses when anything of that name is
    // already there, so an existing skill is never overwritten.
    [[nodiscard]] Result<void, SkillConfigError> createSkillFolder(const Skill& skill, const QString& skillsFolder,
                                                      bool syncToCodex) const;
    // Removes the folder that holds the skill's `SKILL.md`, with everything in it, only when it really
    // is a skill folder: a real folder holding that `SKILL.md`, directly inside a skills folder. A
    // link in that place is removed as a link; what it points to stays. Else why nothing was removed.
    Result<void> removeSkillFolder(const Skill& skill) const;

    // Links `~/.codex/skills/<skillName>` to the skill folder unless something of that name is there
    // already or the folder lives in `~/.codex/skills` itself. Failures are ignored.
    void syncSkillToCodex(const QString& skillDir, const QString& skillName) const;
    // Links every skill folder of `~/.claude/skills` into `~/.codex/skills`.
    void syncAllSkillsToCodex() const;
    // Removes the links of `~/.codex/skills` that point into `~/.claude/skills`; nothing else.
    void unsyncAllSkillsFromCodex() const;

private:
    QList<Skill> loadSkills(const QString& skillsFolder, AgentScope scope) const;
    void createAlternateSkillSymlink(const QString& skillDir, const QString& skillName) const;
};
