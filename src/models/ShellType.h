#pragma once

#include "RawValueEnum.h"

// The shell of a plain shell tab or shell preset, stored as its path.
enum class ShellType { Zsh, Bash };

template <>
struct EnumRawValues<ShellType> {
    static constexpr bool listed = true;
    static constexpr std::pair<ShellType, const char*> cases[] = {
        {ShellType::Zsh, "/bin/zsh"},
        {ShellType::Bash, "/bin/bash"},
    };
};
