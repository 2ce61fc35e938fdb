/*
 * Lists the speakers of a chat message and ties each to its raw text through a specialisation of
 * the shared EnumRawValues template.
 */
#pragma once

#include "RawValueEnum.h"

// Who speaks in a chat message.
enum class ChatMessageRole { User, Assistant, System };

template <>
struct EnumRawValues<ChatMessageRole> {
    static constexpr bool listed = true;
    static constexpr std::pair<ChatMessageRole, const char*> cases[] = {
        {ChatMessageRole::User, "user"},
        {ChatMessageRole::Assistant, "assistant"},
        {ChatMessageRole::System, "system"},
    };
};
