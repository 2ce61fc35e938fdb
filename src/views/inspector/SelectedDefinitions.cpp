#include "inspector/SelectedDefinitions.h"

#include "AppState.h"
#include "PanesState.h"

std::optional<Agent> SelectedDefinitions::agent(const AppState& appState)
{
    const std::optional<QUuid> id = appState.panes().selectedAgentId();
    if (!id)
        return std::nullopt;
    for (const Agent& agent : appState.agents()) {
        if (agent.id == *id)
            return agent;
    }
    return std::nullopt;
}

std::optional<Skill> SelectedDefinitions::skill(const AppState& appState)
{
    const std::optional<QUuid> id = appState.panes().selectedSkillId();
    if (!id)
        return std::nullopt;
    for (const Skill& skill : appState.skills()) {
        if (skill.id == *id)
            return skill;
    }
    return std::nullopt;
}
