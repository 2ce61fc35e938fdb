#pragma once

#include "Agent.h"
#include "Skill.h"

#include <optional>

class AppState;

// The agent and the skill selected in the store's active pane, looked up in its catalogues.
class SelectedDefinitions {
public:
    static std::optional<Agent> agent(const AppState& appState);
    static std::optional<Skill> skill(const AppState& appState);
};
