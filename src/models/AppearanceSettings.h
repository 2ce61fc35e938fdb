#pragma once

// What the stored appearance settings (SharedSettingKeys) decide together.
class AppearanceSettings {
public:
    // The "claude" theme is on when "appearanceMode" or, failing that, "terminalColorScheme" holds
    // exactly "claude". Read from the settings at every call, so it is never stale.
    static bool isClaudeTheme();
};
