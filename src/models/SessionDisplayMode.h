/*
 * Pairs each of two display modes with the raw text that stands for it, through a specialization
 * of EnumRawValues.
 */
#pragma once

#include "RawValueEnum.h"

// How a session tab shows its session.
enum class SessionDisplayMode { Terminal, Chat };

template <>
struct EnumRawValues<SessionDisplayMode> {
    static constexpr bool listed = false;
    static constexpr std::pair<SessionDisplayMode, const char*> cases[] = {
        {SessionDisplayMode::Terminal, "terminal"},
        {SessionDisplayMode::Chat, "chat"},
    };
};
