#pragma once

#include "RawValueEnum.h"

// The agent tool that runs a session.
enum class CLIProviderType { Claude, Codex };

template <>
struct EnumRawValues<CLIProviderType> {
    static constexpr bool listed = true;
    static constexpr std::pair<CLIProviderType, const char*> cases[] = {
        {CLIProviderType::Claude, "claude"},
        {CLIProviderType::Codex, "codex"},
    };
};
