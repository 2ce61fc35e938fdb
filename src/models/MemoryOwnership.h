#pragma once

#include "RawValueEnum.h"

// Whether an agent's memories are its own or count as global memories.
enum class MemoryOwnership { Agent, Global };

template <>
struct EnumRawValues<MemoryOwnership> {
    static constexpr bool listed = true;
    static constexpr std::pair<MemoryOwnership, const char*> cases[] = {
        {MemoryOwnership::Agent, "agent"},
        {MemoryOwnership::Global, "global"},
    };
};
