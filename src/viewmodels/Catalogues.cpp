/*
 * Gives the views one entry point to the agent and skill catalogues. Calls are passed on to the
 * catalogue objects, which are fetched from the store's services each time, so this object keeps
 * no list of its own. The lookups at the end combine the listed items with the active pane's
 * selection or with a session's recorded agent, and answer with copies.
 */
#include "Catalogues.h"

#include "AppState.h"
#include "AgentCatalog.h"
#include "AgentRelationService.h"
#include "CatalogueLoader.h"
#include "PanesState.h"
#include "SkillCatalog.h"
#include "SkillConfigService.h"
#include "StoreServices.h"

#include <QDir>

Catalogues::Catalogues(AppState& store, QObject* parent)
    : QObject(parent)
    , m_store(store)
{
}

bool Catalogues::isLoadingCatalogues() const
{
    return m_store.services().catalogueLoader().isLoading();
}

void Catalogues::waitForCatalogueLoads()
{
    m_store.services().catalogueLoader().waitForLoads();
}

// Const applies to this object only: the catalogue is reached through the store reference, so
// const callers still get one they can change.
AgentCatalog& Catalogues::agentCatalog() const
{
    return m_store.services().agentCatalog();
}

SkillCatalog& Catalogues::skillCatalog() const
{
    return m_store.services().skillCatalog();
}

const QList<Agent>& Catalogues::agents() const
{
    return agentCatalog().agents();
}

const QList<AgentParseError>& Catalogues::agentParseErrors() const
{
    return agentCatalog().parseErrors();
}

const QList<RelationWarning>& Catalogues::relationWarnings() const
{
    return agentCatalog().relationWarnings();
}

bool Catalogues::isReloadingAgents() const
{
    return agentCatalog().isReloadingAgents();
}

const QList<Skill>& Catalogues::skills() const
{
    return skillCatalog().skills();
}

void Catalogues::reloadAgents()
{
    agentCatalog().reloadAgents();
}

void Catalogues::reloadSkills()
{
    skillCatalog().reloadSkills();
}

Result<void> Catalogues::saveAgent(const Agent& agent)
{
    return agentCatalog().saveAgent(agent);
}

Result<void> Catalogues::saveSkill(const Skill& skill)
{
    return skillCatalog().saveSkill(skill);
}

void Catalogues::createAgent(const NewAgentRequest& request)
{
    agentCatalog().createAgent(request);
}

void Catalogues::duplicateAgent(const Agent& agent, const std::optional<QString>& agentsFolder)
{
    agentCatalog().duplicateAgent(agent, agentsFolder);
}

void Catalogues::moveAgent(const QUuid& draggedId, const QUuid& targetId)
{
    agentCatalog().moveAgent(draggedId, targetId);
}

void Catalogues::deleteAgent(const Agent& agent)
{
    agentCatalog().deleteAgent(agent);
}

void Catalogues::createSkill(const QString& name, const QString& description, AgentScope scope,
                             const std::optional<QString>& projectFolder)
{
    skillCatalog().createSkill(name, description, scope, projectFolder);
}

void Catalogues::duplicateSkill(const Skill& skill, const std::optional<QString>& skillsFolder)
{
    skillCatalog().duplicateSkill(skill, skillsFolder);
}

void Catalogues::moveSkill(const QUuid& draggedId, const QUuid& targetId)
{
    skillCatalog().moveSkill(draggedId, targetId);
}

void Catalogues::deleteSkill(const Skill& skill)
{
    skillCatalog().deleteSkill(skill);
}

// The home folder goes through the same helper as a project folder, so both agent folders follow
// one layout.
QString Catalogues::userAgentsFolder()
{
    return AgentCatalog::agentsFolder(QDir::homePath());
}

QString Catalogues::projectAgentsFolder(const QString& projectFolder)
{
    return AgentCatalog::agentsFolder(projectFolder);
}

// Unlike the agents' folders, this one comes from the config service while the project's comes
// from SkillCatalog, so a change of layout has to be checked in both places.
QString Catalogues::userSkillsFolder()
{
    return SkillConfigService::userClaudeSkillsFolder();
}

QString Catalogues::projectSkillsFolder(const QString& projectFolder)
{
    return SkillCatalog::skillsFolder(projectFolder);
}

const QStringList& Catalogues::standardTools()
{
    return AgentRelationService::defaultTools();
}

std::optional<Agent> Catalogues::selectedAgent() const
{
    // The selection is an id in the active pane, not a pointer into the list. An id left over from
    // a deleted agent therefore simply finds nothing.
    const std::optional<QUuid> id = m_store.panes().activePane().selectedAgentId;
    return id ? listedAgent(*id) : std::nullopt;
}

std::optional<Skill> Catalogues::selectedSkill() const
{
    const std::optional<QUuid> id = m_store.panes().activePane().selectedSkillId;
    if (!id)
        return std::nullopt;
    for (const Skill& skill : skills()) {
        if (skill.id == *id)
            return skill;
    }
    return std::nullopt;
}

// Returns a copy, so editing the result leaves the catalogue as it was until the agent is passed
// to saveAgent().
std::optional<Agent> Catalogues::listedAgent(const QUuid& agentId) const
{
    for (const Agent& agent : agents()) {
        if (agent.id == agentId)
            return agent;
    }
    return std::nullopt;
}

std::optional<Agent> Catalogues::agentForSession(const AgentSession& session) const
{
    // The id goes first because it names one exact entry; the path is tried only when no listed
    // agent has that id.
    if (const std::optional<Agent> agent = listedAgent(session.agentId))
        return agent;
    // Ids are new at every catalogue load; the definition file is what lasts.
    if (!session.agentFilePath || session.agentFilePath->isEmpty())
        return std::nullopt;
    // Paths are compared as plain strings, so the same file spelled differently does not match. If
    // several agents share a path, the first in catalogue order is taken.
    for (const Agent& agent : agents()) {
        if (agent.filePath == *session.agentFilePath)
            return agent;
    }
    return std::nullopt;
}
