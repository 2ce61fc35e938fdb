/*
 * Looks up the selected agent or skill by id in the app state's lists and returns a copy of it.
 */
#include "SelectedDefinitions.h"

#include "AppState.h"

std::optional<Agent> SelectedDefinitions::agent(const AppState& appState)
{
    const std::optional<QUuid> id = appState.selectedAgentId();
    if (!id)
        return std::nullopt;
    for (const Agent& agent : appState.agents()) {
        if (agent.id == *id)
            return agent;
    }
    // The selected id may name an agent that is not in the list; that counts as no selection.
    return std::nullopt;
}

std::optional<Skill> SelectedDefinitions::skill(const AppState& appState)
{
    const std::optional<QUuid> id = appState.selectedSkillId();
    if (!id)
        return std::nullopt;
    for (const Skill& skill : appState.skills()) {
        if (skill.id == *id)
            return skill;
    }
    return std::nullopt;
}
