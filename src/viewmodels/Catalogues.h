#pragma once

#include "Agent.h"
#include "AgentParseError.h"
#include "AgentRelation.h"
#include "AgentScope.h"
#include "NewAgentRequest.h"
#include "ProjectAgentGroup.h"
#include "ProjectSkillGroup.h"
#include "RelationWarning.h"
#include "Result.h"
#include "Skill.h"

#include <QObject>
#include <QList>
#include <QStringList>
#include <QUuid>
#include <optional>

class AgentCatalog;
class AppState;
class SkillCatalog;
struct AgentRelationProposal;
struct AgentSession;

// The agent and skill catalogues of the workspace scope, their parse errors and relation warnings,
// the relations between agents, and the lists the sidebar and pickers show of them.
class Catalogues : public QObject {
    Q_OBJECT

public:
    explicit Catalogues(AppState& store, QObject* parent = nullptr);


    // The first reading of the catalogues has not arrived yet (CatalogueLoad::InBackground only).
    bool isLoadingCatalogues() const;
    // Waits until that reading is done; the catalogues take it on the next turn of the event loop.
    void waitForCatalogueLoads();
    // The agent catalogue of the workspace scope, in display order; announced by agentsChanged().
    const QList<Agent>& agents() const;
    // True only while the agent catalogue's reload moves the active pane's selected agent.
    bool isReloadingAgents() const;
    // The skill catalogue of the workspace scope, in display order; announced by skillsChanged().
    const QList<Skill>& skills() const;
    // The agent files that failed to load, and the relation warnings, of the last catalogue reload.
    const QList<AgentParseError>& agentParseErrors() const;
    const QList<RelationWarning>& relationWarnings() const;

    // The catalogue's agent (skill) with the active pane's selected id; none when nothing or an id that
    // is no longer listed is selected.
    std::optional<Agent> selectedAgent() const;
    std::optional<Skill> selectedSkill() const;
    // The listed agent with that id. Navigation, the agent editor and the launches look agents up
    // through it.
    std::optional<Agent> listedAgent(const QUuid& agentId) const;
    // The tab's agent: the listed agent with its agent id, else the one with its definition file (a tab
    // without a definition file is matched by id only: a file-less agent is not that tab's). Selecting,
    // resuming, duplicating and splitting a tab use it.
    std::optional<Agent> agentForSession(const AgentSession& session) const;
    // The catalogue split by scope, in catalogue order; cloud agents are in neither list.
    QList<Agent> projectAgents() const;
    QList<Agent> userAgents() const;
    QList<Skill> projectSkills() const;
    QList<Skill> userSkills() const;
    // The project agents (skills) grouped by their project's name, groups in the order of the registered
    // projects; agents of no registered project come after them, those without a project as "Unknown".
    QList<ProjectAgentGroup> agentsByProject() const;
    QList<ProjectSkillGroup> skillsByProject() const;

    // The catalogues.
    void reloadAgents();
    void reloadSkills();
    // Write the definition and put it into the catalogue; else why not, as the error shown says it.
    Result<void> saveAgent(const Agent& agent);
    Result<void> saveSkill(const Skill& skill);

    // Writes `<agents folder>/<name>.md` (never over an existing file), reloads and opens it in the editor.
    void createAgent(const NewAgentRequest& request);
    // A copy named "<name>-copy", "<name>-copy-2", ... that is free in the list and on disk, in the given
    // agents folder, else the selected project's (for a project agent), else the user's.
    void duplicateAgent(const Agent& agent, const std::optional<QString>& agentsFolder);
    // Puts the dragged agent directly before the target and renumbers each scope.
    void moveAgent(const QUuid& draggedId, const QUuid& targetId);
    // Closes the agent's sessions, deletes its file and drops it from the list.
    void deleteAgent(const Agent& agent);
    // A new skill in the user's skills folder or in a project's (the given folder, else the selected
    // project's); an existing skill folder of that name is never replaced.
    void createSkill(const QString& name, const QString& description, AgentScope scope,
                     const std::optional<QString>& projectFolder);
    // A copy named "<name>-copy", "<name>-copy-2", ... with the folder's other files, in the given skills
    // folder, else the selected project's (for a project skill), else the user's.
    void duplicateSkill(const Skill& skill, const std::optional<QString>& skillsFolder);
    // Puts the dragged skill directly before the target and renumbers each scope.
    void moveSkill(const QUuid& draggedId, const QUuid& targetId);
    void deleteSkill(const Skill& skill);

    // Where a copy goes: the user's `~/.claude/agents` (`~/.claude/skills`), or a project folder's
    // `.claude/agents` (`.claude/skills`).
    static QString userAgentsFolder();
    static QString projectAgentsFolder(const QString& projectFolder);
    static QString userSkillsFolder();
    static QString projectSkillsFolder(const QString& projectFolder);
    // The tools an agent is offered to add, and gets when its definition names none.
    static const QStringList& standardTools();

    // Takes the name out of the sub-agents of the listed agent with `parentId`, then reloads and says
    // so; nothing when no such agent is listed. A failed save is shown and nothing is reloaded.
    void removeBrokenReference(const std::optional<QUuid>& parentId, const QString& childName);
    // The relations between the listed agents, derived from their definitions.
    QList<AgentRelation> agentRelations() const;
    // The first listed agent with that definition file (or, without one, that name).
    std::optional<Agent> agentByStableKey(const QString& key) const;
    // A relation drawn from one listed agent to another: refused when it would close a cycle (with the
    // error shown), held back for a confirmation when it crosses projects or runs from a user agent to
    // a project agent, else stored at once.
    AgentRelationProposal proposeAgentRelation(const QUuid& parentId, const QUuid& childId);
    // Stores the relation in the parent's definition as the file holds it now, then reloads the agents;
    // a failed write is shown and nothing is reloaded.
    void addAgentRelation(const Agent& parent, const QString& childName);
    // Takes the child out of the sub-agents of the listed parent with that stable key, then reloads;
    // nothing when the parent is gone, a failed write is shown.
    void removeAgentRelation(const QString& parentStableKey, const QString& childName);
    // The agents, the most recently started (by the session history) first; agents never started keep
    // their catalogue order after them.
    QList<Agent> agentsByRecentUse() const;

signals:
    void agentsChanged();
    void skillsChanged();
    void agentParseErrorsChanged();
    void relationWarningsChanged();

private:
    AgentCatalog& agentCatalog() const;
    SkillCatalog& skillCatalog() const;

    AppState& m_store;
};
