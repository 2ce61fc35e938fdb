/*
 * Reads both catalogues on a worker and hands the results back in a second step. load() notes each
 * catalogue's scope and reload count before the work starts, the worker reads from those copies,
 * and the returned function applies what was read.
 */
#include "CatalogueLoader.h"

#include "AgentCatalog.h"
#include "SkillCatalog.h"

CatalogueLoader::CatalogueLoader(AgentCatalog& agents, SkillCatalog& skills, const AgentConfigService& agentConfig,
                                 const AgentRelationService& relations, const SkillConfigService& skillConfig,
                                 QObject* parent)
    : QObject(parent)
    , m_agents(agents)
    , m_skills(skills)
    , m_agentConfig(agentConfig)
    , m_relations(relations)
    , m_skillConfig(skillConfig)
{
}

void CatalogueLoader::load()
{
    // From here on isLoading() rests on the worker being busy alone.
    m_expected = false;
    const AgentCatalog::Scope agentScope = m_agents.scope();
    const QList<Project> skillScope = m_skills.scope();
    const int agentReloads = m_agents.reloadCount();
    const int skillReloads = m_skills.reloadCount();
    m_worker.run([this, agentScope, skillScope, agentReloads, skillReloads]() -> BackgroundWorker::Finish {
        const AgentCatalog::Reading agents = AgentCatalog::read(m_agentConfig, m_relations, agentScope);
        const QList<Skill> skills = SkillCatalog::read(m_skillConfig, skillScope);
        return [this, agents, skills, agentReloads, skillReloads] {
            // The counts are compared separately, so a skill reload during the read drops only the
            // skills just read and the agents are still applied.
            if (m_agents.reloadCount() == agentReloads)
                m_agents.apply(agents);
            if (m_skills.reloadCount() == skillReloads)
                m_skills.apply(skills);
            emit loaded();
        };
    });
}
