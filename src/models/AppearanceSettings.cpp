#include "AppearanceSettings.h"

const SettingKey<QString> AppearanceSettings::appearanceMode {"appearanceMode", QStringLiteral("dark")};
const SettingKey<QString> AppearanceSettings::terminalColorScheme {"terminalColorScheme", QStringLiteral("default")};
const SettingKey<QString> AppearanceSettings::appLanguage {"appLanguage", QStringLiteral("en")};

bool AppearanceSettings::isClaudeTheme()
{
    const auto& settings = Settings::shared();
    const QString claude = QStringLiteral("claude");
    return settings.value(appearanceMode) == claude || settings.value(terminalColorScheme) == claude;
}
