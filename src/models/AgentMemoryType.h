#pragma once

#include "RawValueEnum.h"

// What kind of thing a memory records.
enum class AgentMemoryType { User, Feedback, Project, Reference, Learned };

template <>
struct EnumRawValues<AgentMemoryType> {
    static constexpr bool listed = true;
    static constexpr std::pair<AgentMemoryType, const char*> cases[] = {
        {AgentMemoryType::User, "user"},
        {AgentMemoryType::Feedback, "feedback"},
        {AgentMemoryType::Project, "project"},
        {AgentMemoryType::Reference, "reference"},
        {AgentMemoryType::Learned, "learned"},
    };
};
