/*
 * Gives the store's callers the catalogue lists, reloads, saves and change checks. Nearly all of
 * it forwards to m_agentCatalog or m_skillCatalog; skillHasChanges does its own comparison of the
 * skill working copy with the catalogue's entry.
 */
#include "AppState.h"

#include "AgentCatalog.h"
#include "AgentProcessManager.h"
#include "SkillCatalog.h"
#include "WorkingCopies.h"
#include "Catalogues.h"

const QList<Agent>& AppState::agents() const
{
    return m_agentCatalog->agents();
}

const QList<AgentParseError>& AppState::agentParseErrors() const
{
    return m_agentCatalog->parseErrors();
}

const QList<RelationWarning>& AppState::relationWarnings() const
{
    return m_agentCatalog->relationWarnings();
}

bool AppState::isReloadingAgents() const
{
    return m_agentCatalog->isReloadingAgents();
}

const QList<Skill>& AppState::skills() const
{
    return m_skillCatalog->skills();
}

void AppState::reloadAgents()
{
    m_agentCatalog->reloadAgents();
}

void AppState::reloadSkills()
{
    m_skillCatalog->reloadSkills();
}

bool AppState::agentHasChanges() const
{
    return m_agentCatalog->agentHasChanges();
}

bool AppState::skillHasChanges() const
{
    if (!m_copies->editingSkill())
        return false;
    for (const Skill& skill : catalogues().skills()) {
        // The id finds the stored counterpart and contentEquals decides, so an edit that is undone
        // by hand counts as unchanged again.
        if (skill.id == m_copies->editingSkill()->id)
            return !skill.contentEquals(*m_copies->editingSkill());
    }
    // A working copy whose id is no longer in the catalogue has nothing to be compared with and is
    // reported as unchanged.
    return false;
}

bool AppState::saveAgent(const Agent& agent)
{
    return m_agentCatalog->saveAgent(agent);
}

bool AppState::saveSkill(const Skill& skill)
{
    return m_skillCatalog->saveSkill(skill);
}
