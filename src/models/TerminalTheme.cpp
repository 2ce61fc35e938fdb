/*
 * Decides which background and text colour a terminal gets. A known scheme other than the default
 * wins; otherwise the appearance mode decides, and its system case asks an installed function
 * whether the desktop is dark. Settings and function are consulted at every call, so nothing here
 * has to be refreshed.
 */
#include "TerminalTheme.h"

#include "AppearanceMode.h"
#include "Settings.h"
#include "SharedSettingKeys.h"
#include "TerminalColorScheme.h"


namespace {

std::function<bool()>& systemAppearanceIsDark()
{
    // Built at first use, so the function can be installed even during static initialisation.
    static std::function<bool()> isDark;
    return isDark;
}

}  // namespace

const TerminalTheme& TerminalTheme::defaultDark()
{
    static const TerminalTheme theme {{0.11, 0.11, 0.12}, {0.91, 0.91, 0.91}};
    return theme;
}

const TerminalTheme& TerminalTheme::defaultLight()
{
    static const TerminalTheme theme {{0.961, 0.969, 0.98}, {0.1, 0.1, 0.1}};
    return theme;
}

void TerminalTheme::setSystemAppearanceIsDark(std::function<bool()> isDark)
{
    systemAppearanceIsDark() = std::move(isDark);
}

TerminalTheme TerminalTheme::current()
{
    const auto scheme = fromRaw<TerminalColorScheme>(Settings::shared().value(SharedSettingKeys::terminalColorScheme));
    if (scheme && *scheme != TerminalColorScheme::Default)
        return theme(*scheme);
    const auto appearance = fromRaw<AppearanceMode>(Settings::shared().value(SharedSettingKeys::appearanceMode));
    // A stored mode that matches no case counts as dark.
    switch (appearance.value_or(AppearanceMode::Dark)) {
    case AppearanceMode::Light:
        return defaultLight();
    case AppearanceMode::Claude:
        return theme(TerminalColorScheme::Claude);
    case AppearanceMode::System: {
        const auto& isDark = systemAppearanceIsDark();
        // Tested before the call, because calling an empty std::function throws.
        return isDark && isDark() ? defaultDark() : defaultLight();
    }
    case AppearanceMode::Dark:
        break;
    }
    return defaultDark();
}
