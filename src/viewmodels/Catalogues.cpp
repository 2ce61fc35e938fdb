#include "Catalogues.h"

#include "AppState.h"
#include "AgentRelationProposal.h"

Catalogues::Catalogues(AppState& store, QObject* parent)
    : QObject(parent)
    , m_store(store)
{
    connect(&store, &AppState::agentsChanged, this, &Catalogues::agentsChanged);
    connect(&store, &AppState::skillsChanged, this, &Catalogues::skillsChanged);
    connect(&store, &AppState::agentParseErrorsChanged, this, &Catalogues::agentParseErrorsChanged);
    connect(&store, &AppState::relationWarningsChanged, this, &Catalogues::relationWarningsChanged);
}

bool Catalogues::isLoadingCatalogues() const
{
    return m_store.isLoadingCatalogues();
}

void Catalogues::waitForCatalogueLoads()
{
    return m_store.waitForCatalogueLoads();
}

const QList<Agent>& Catalogues::agents() const
{
    return m_store.agents();
}

bool Catalogues::isReloadingAgents() const
{
    return m_store.isReloadingAgents();
}

const QList<Skill>& Catalogues::skills() const
{
    return m_store.skills();
}

const QList<AgentParseError>& Catalogues::agentParseErrors() const
{
    return m_store.agentParseErrors();
}

const QList<RelationWarning>& Catalogues::relationWarnings() const
{
    return m_store.relationWarnings();
}

std::optional<Agent> Catalogues::selectedAgent() const
{
    return m_store.selectedAgent();
}

std::optional<Skill> Catalogues::selectedSkill() const
{
    return m_store.selectedSkill();
}

QList<Agent> Catalogues::projectAgents() const
{
    return m_store.projectAgents();
}

QList<Agent> Catalogues::userAgents() const
{
    return m_store.userAgents();
}

QList<Skill> Catalogues::projectSkills() const
{
    return m_store.projectSkills();
}

QList<Skill> Catalogues::userSkills() const
{
    return m_store.userSkills();
}

QList<ProjectAgentGroup> Catalogues::agentsByProject() const
{
    return m_store.agentsByProject();
}

QList<ProjectSkillGroup> Catalogues::skillsByProject() const
{
    return m_store.skillsByProject();
}

void Catalogues::reloadAgents()
{
    return m_store.reloadAgents();
}

void Catalogues::reloadSkills()
{
    return m_store.reloadSkills();
}

bool Catalogues::saveAgent(const Agent& agent)
{
    return m_store.saveAgent(agent);
}

bool Catalogues::saveSkill(const Skill& skill)
{
    return m_store.saveSkill(skill);
}

AgentCatalog& Catalogues::agentCatalog() const
{
    return m_store.agentCatalog();
}

void Catalogues::removeBrokenReference(const std::optional<QUuid>& parentId, const QString& childName)
{
    return m_store.removeBrokenReference(parentId, childName);
}

QList<AgentRelation> Catalogues::agentRelations() const
{
    return m_store.agentRelations();
}

std::optional<Agent> Catalogues::agentByStableKey(const QString& key) const
{
    return m_store.agentByStableKey(key);
}

AgentRelationProposal Catalogues::proposeAgentRelation(const QUuid& parentId, const QUuid& childId)
{
    return m_store.proposeAgentRelation(parentId, childId);
}

void Catalogues::addAgentRelation(const Agent& parent, const QString& childName)
{
    return m_store.addAgentRelation(parent, childName);
}

void Catalogues::removeAgentRelation(const QString& parentStableKey, const QString& childName)
{
    return m_store.removeAgentRelation(parentStableKey, childName);
}

SkillCatalog& Catalogues::skillCatalog() const
{
    return m_store.skillCatalog();
}

QList<Agent> Catalogues::agentsByRecentUse() const
{
    return m_store.agentsByRecentUse();
}
