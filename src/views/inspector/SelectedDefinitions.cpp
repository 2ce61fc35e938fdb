/*
 * Resolves the selected id held by PanesState to its Agent or Skill by searching the Catalogues
 * lists. The result is empty both when nothing is selected and when the lists hold no entry with
 * that id.
 */
#include "inspector/SelectedDefinitions.h"

#include "PanesState.h"
#include "Catalogues.h"

std::optional<Agent> SelectedDefinitions::agent(const PanesState& panes, const Catalogues& catalogues)
{
    const std::optional<QUuid> id = panes.selectedAgentId();
    if (!id)
        return std::nullopt;
    for (const Agent& agent : catalogues.agents()) {
        if (agent.id == *id)
            return agent;
    }
    return std::nullopt;
}

std::optional<Skill> SelectedDefinitions::skill(const PanesState& panes, const Catalogues& catalogues)
{
    const std::optional<QUuid> id = panes.selectedSkillId();
    if (!id)
        return std::nullopt;
    for (const Skill& skill : catalogues.skills()) {
        if (skill.id == *id)
            return skill;
    }
    return std::nullopt;
}
