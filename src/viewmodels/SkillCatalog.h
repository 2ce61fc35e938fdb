#pragma once

#include "AgentScope.h"
#include "Project.h"
#include "Result.h"
#include "Skill.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QUuid>

#include <optional>

class ClaudeSettingsService;
class SkillCatalogStore;
class SkillConfigService;

// The store's skill catalogue: the skills of the workspace scope in display order (by sort order, then
// name by code point, ties in reading order: project folders first, then the user's), and the operations
// on them. A skill is recognised across reloads by its name, since ids are
// new at every load. Every file access goes through SkillConfigService; failures the user must see go
// to the store's error message.
class SkillCatalog : public QObject {
    Q_OBJECT

public:
    SkillCatalog(SkillCatalogStore& store, const SkillConfigService& skillConfigService,
                 const ClaudeSettingsService& settingsService, QObject* parent = nullptr);

    const QList<Skill>& skills() const { return m_skills; }

    // Rebuilds the list from disk for the workspace scope, keeps the active pane's selection by name,
    // moves the editing copy onto its reloaded skill (its unsaved edits kept, else taking what was
    // read) and ends a running AI-assisted skill creation once its skill appears.
    void reloadSkills();
    // The project folders a reload reads (the user's skills are always read).
    QList<Project> scope() const;
    // Reads and parses the skills of those folders and the user's. Touches no catalogue, so it may run
    // on any thread.
    static QList<Skill> read(const SkillConfigService& skillConfigService, const QList<Project>& projects);
    // reloadSkills() with what read() returned.
    void apply(const QList<Skill>& read);
    // Counts the reloads applied, so that a reading that started before one is known to be stale.
    int reloadCount() const { return m_reloadCount; }
    // Writes the skill (linking it for the Codex tool while that sync is on) and puts it in the list.
    // Else why the file could not be written, as the error shown says it.
    Result<void> saveSkill(const Skill& skill);
    // Puts the dragged skill directly before the target and renumbers each scope.
    void moveSkill(QUuid fromId, QUuid toId);
    // A new skill in `~/.claude/skills` or in a project's `.claude/skills` (the given folder, else the
    // selected project's); an existing skill folder of that name is never replaced.
    void createSkill(const QString& name, const QString& description, AgentScope scope,
                     const std::optional<QString>& projectDirectory);
    void deleteSkill(const Skill& skill);
    // A copy named "<name>-copy", "<name>-copy-2", ... with the folder's other files, in the given
    // skills folder, else the selected project's (for a project skill), else `~/.claude/skills`.
    void duplicateSkill(const Skill& skill, const std::optional<QString>& targetFolder);

    // `<root>/.claude/skills` for a project folder or the home folder.
    static QString skillsFolder(const QString& rootFolder);

signals:
    void skillsChanged();

private:
    // Writes the new skill's folder (linked for the Codex tool while that sync is on); on failure shows
    // `failure` followed by the reason and fails with that text.
    Result<void> createSkillFolder(const Skill& skill, const QString& skillsFolder, const QString& failure);
    void saveSkillSortOrders();
    const Skill* firstSkillNamed(const QString& name) const;
    const Skill* skillWithId(const QUuid& id) const;
    // The listed skill read from the same file as `before` (by name for one without a file).
    const Skill* sameSkill(const Skill& before) const;

    SkillCatalogStore& m_store;
    const SkillConfigService& m_skillConfigService;
    const ClaudeSettingsService& m_settingsService;
    QList<Skill> m_skills;
    int m_reloadCount = 0;
};
