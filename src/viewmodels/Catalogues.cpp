#include "Catalogues.h"

#include "AppState.h"
#include "AgentCatalog.h"
#include "CatalogueLoader.h"
#include "PanesState.h"
#include "SkillCatalog.h"

Catalogues::Catalogues(AppState& store, QObject* parent)
    : QObject(parent)
    , m_store(store)
{
}

bool Catalogues::isLoadingCatalogues() const
{
    return m_store.m_catalogueLoader->isLoading();
}

void Catalogues::waitForCatalogueLoads()
{
    m_store.m_catalogueLoader->waitForLoads();
}

AgentCatalog& Catalogues::agentCatalog() const
{
    return *m_store.m_agentCatalog;
}

SkillCatalog& Catalogues::skillCatalog() const
{
    return *m_store.m_skillCatalog;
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

bool Catalogues::saveAgent(const Agent& agent)
{
    return agentCatalog().saveAgent(agent);
}

bool Catalogues::saveSkill(const Skill& skill)
{
    return skillCatalog().saveSkill(skill);
}

std::optional<Agent> Catalogues::selectedAgent() const
{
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
    if (const std::optional<Agent> agent = listedAgent(session.agentId))
        return agent;
    // Ids are new at every catalogue load; the definition file is what lasts.
    if (!session.agentFilePath || session.agentFilePath->isEmpty())
        return std::nullopt;
    for (const Agent& agent : agents()) {
        if (agent.filePath == *session.agentFilePath)
            return agent;
    }
    return std::nullopt;
}
