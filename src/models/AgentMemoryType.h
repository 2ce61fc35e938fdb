#pragma once

#include "RawValueEnum.h"

// The kind of an agent memory. A memory file with a missing or unknown type reads as Learned.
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
