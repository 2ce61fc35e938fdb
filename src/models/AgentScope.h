#pragma once

#include "RawValueEnum.h"

// Where a definition lives: a project's folder, the user's home, or the cloud.
enum class AgentScope { Project, User, Cloud };

template <>
struct EnumRawValues<AgentScope> {
    static constexpr bool listed = false;
    static constexpr std::pair<AgentScope, const char*> cases[] = {
        {AgentScope::Project, "project"},
        {AgentScope::User, "user"},
        {AgentScope::Cloud, "cloud"},
    };
};
