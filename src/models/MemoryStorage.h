#pragma once

#include "RawValueEnum.h"

// Which memory folder an agent uses: the project's shared one or the user's private one.
enum class MemoryStorage { Shared, Private };

template <>
struct EnumRawValues<MemoryStorage> {
    static constexpr bool listed = true;
    static constexpr std::pair<MemoryStorage, const char*> cases[] = {
        {MemoryStorage::Shared, "shared"},
        {MemoryStorage::Private, "private"},
    };
};
