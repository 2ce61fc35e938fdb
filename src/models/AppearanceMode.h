#pragma once

#include "AppLanguage.h"
#include "RawValueEnum.h"

// The window appearance, stored under the setting `appearanceMode`.
enum class AppearanceMode { Dark, Light, Claude, System };

template <>
struct EnumRawValues<AppearanceMode> {
    static constexpr bool listed = true;
    static constexpr std::pair<AppearanceMode, const char*> cases[] = {
        {AppearanceMode::Dark, "dark"},
        {AppearanceMode::Light, "light"},
        {AppearanceMode::Claude, "claude"},
        {AppearanceMode::System, "system"},
    };
};

// The label in the interface language: Japanese for `ja`, English otherwise.
QString displayName(AppearanceMode mode, AppLanguage language);
