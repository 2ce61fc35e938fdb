#pragma once

#include "AgentModel.h"
#include "AgentScope.h"
#include "FrontmatterKey.h"
#include "SkillContext.h"
#include "SkillEffort.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <optional>

// One skill folder's `SKILL.md`: its front matter and its body. The id is new at every load (the
// catalogue knows a skill across loads by its name). Two records are equal when their ids are; whether
// they hold the same definition is contentEquals(). Paths are absolute; an empty path means none.
struct Skill {
    QUuid id = QUuid::createUuid();
    QString name;
    QString description;
    // The Markdown body: the skill's instructions.
    QString content;
    int sortOrder = 0;
    bool disableModelInvocation = false;
    bool userInvocable = true;
    QStringList allowedTools;
    std::optional<AgentModel> model;
    std::optional<SkillEffort> effort;
    SkillContext context = SkillContext::Inline;
    std::optional<QString> agentType;
    std::optional<QString> argumentHint;
    // Front-matter keys without a field above, `hooks` among them, in file order.
    QList<FrontmatterKey> extraFrontmatter;
    AgentScope scope = AgentScope::User;
    // The `SKILL.md` file.
    QString filePath;
    std::optional<QString> sourceProjectName;

    // The folder that holds `SKILL.md`; empty without a file path.
    QString folderPath() const;
    // Whether the definition is the same, ignoring id, extra keys, scope, file path and project name.
    bool contentEquals(const Skill& other) const;
    // The skill folder's other files, read from disk now: every regular file below the folder (links,
    // hidden entries and `SKILL.md` files left out), sorted by path.
    QStringList bundledFiles() const;

    bool operator==(const Skill& other) const { return id == other.id; }
    bool operator!=(const Skill& other) const { return id != other.id; }
};

uint qHash(const Skill& skill, uint seed = 0);
