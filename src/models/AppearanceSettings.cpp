/*
 * Compares two stored settings with one case-sensitive text, so either of them alone turns the
 * theme on.
 */
#include "AppearanceSettings.h"

#include "Settings.h"
#include "SharedSettingKeys.h"

bool AppearanceSettings::isClaudeTheme()
{
    const auto& settings = Settings::shared();
    const QString claude = QStringLiteral("claude");
    return settings.value(SharedSettingKeys::appearanceMode) == claude
        || settings.value(SharedSettingKeys::terminalColorScheme) == claude;
}
