#include "inspector/SelectedDefinitions.h"

#include "AppState.h"
#include "PanesState.h"
#include "Catalogues.h"

std::optional<Agent> SelectedDefinitions::agent(const AppState& appState)
{
    const std::optional<QUuid> id = appState.panes().selectedAgentId();
    if (!id)
        return std::nullopt;
    for (const Agent& agent : appState.catalogues().agents()) {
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
    for (const Skill& skill : appState.catalogues().skills()) {
        if (skill.id == *id)
            return skill;
    }
    return std::nullopt;
}
