#pragma once

#include "Settings.h"

#include <QString>

// The stored settings that choose the app's look and its interface language.
class AppearanceSettings {
public:
    static const SettingKey<QString> appearanceMode;
    static const SettingKey<QString> terminalColorScheme;
    static const SettingKey<QString> appLanguage;

    // The "claude" theme is on when "appearanceMode" or, failing that, "terminalColorScheme" holds
    // exactly "claude". Read from the settings at every call, so it is never stale.
    static bool isClaudeTheme();
};
