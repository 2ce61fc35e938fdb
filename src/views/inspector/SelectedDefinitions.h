#pragma once

#include "Agent.h"
#include "Skill.h"

#include <optional>

class Catalogues;
class PanesState;

// The agent and the skill selected in the store's active pane, looked up in its catalogues.
class SelectedDefinitions {
public:
    static std::optional<Agent> agent(const PanesState& panes, const Catalogues& catalogues);
    static std::optional<Skill> skill(const PanesState& panes, const Catalogues& catalogues);
};
