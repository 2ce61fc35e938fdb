#pragma once

#include "Project.h"
#include "Skill.h"

#include <QList>
#include <QString>
#include <QUuid>

#include <optional>

// What the skill catalogue needs of the central store that owns it: the workspace scope, the running
// AI-assisted creation, the active pane's selection, the directory watcher and the user-facing messages.
class SkillCatalogStore {
public:
    virtual ~SkillCatalogStore() = default;

    // The projects whose skills are listed, in the store's order: the selected project, every
    // registered project (scope "all"), or none (scope "home").
    virtual QList<Project> skillProjects() const = 0;
    // The project of a single-project scope; nothing for "home" and "all".
    virtual std::optional<Project> selectedProject() const = 0;

    // An AI-assisted creation of a skill is running.
    virtual bool isCreatingSkill() const = 0;
    virtual void endCreationSession() = 0;

    // The active pane's selection.
    virtual std::optional<QUuid> selectedSkillId() const = 0;
    virtual void setSelectedSkillId(const std::optional<QUuid>& id) = 0;
    virtual void clearSelectedAgentId() = 0;
    // The working copy the skill editor and inspector edit.
    virtual std::optional<Skill> editingSkill() const = 0;
    virtual void setEditingSkill(const Skill& skill) = 0;
    // The working copy holds unsaved edits and its skill changed on disk.
    virtual void reportEditedSkillChangedOnDisk() = 0;
    // The store's full selection of a skill (pane, editing copy, ...).
    virtual void selectSkill(const Skill& skill) = 0;

    virtual void watchDirectory(const QString& path) = 0;

    // The "Error" alert and the short notice.
    virtual void showError(const QString& message) = 0;
    virtual void showToast(const QString& message) = 0;
};
