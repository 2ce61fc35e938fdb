#pragma once

#include "RawValueEnum.h"

// The interface language, stored under the setting `appLanguage`.
enum class AppLanguage { Ja, En };

template <>
struct EnumRawValues<AppLanguage> {
    static constexpr bool listed = true;
    static constexpr std::pair<AppLanguage, const char*> cases[] = {
        {AppLanguage::Ja, "ja"},
        {AppLanguage::En, "en"},
    };
};
