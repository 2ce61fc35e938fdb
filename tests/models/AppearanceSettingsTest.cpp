/*
 * Pins down when AppearanceSettings::isClaudeTheme() answers true: the stored appearance mode or
 * the stored terminal colour scheme is exactly "claude". The rows run one after another against
 * the one shared Settings object, so a row first clears both keys, then stores the values it
 * names, then asks.
 */
#include "AppearanceSettings.h"
#include "Settings.h"
#include "TempHomeTest.h"

namespace {
// The names as they stand in the settings file.
const SettingKey<QString> kAppearanceMode {"appearanceMode", QStringLiteral("dark")};
const SettingKey<QString> kTerminalColorScheme {"terminalColorScheme", QStringLiteral("default")};
}  // namespace

class AppearanceSettingsTest : public TempHomeTest {};

TEST_F(AppearanceSettingsTest, ClaudeThemeFollowsEitherSettingExactly)
{
    struct Case {
        const char* appearance;  // nullptr: not stored
        const char* scheme;
        bool claude;
    };
    // Matching is by exact text, so "Claude" with a capital and "claude " with a trailing space
    // both count as another theme.
    const Case cases[] = {
        {nullptr, nullptr, false},  {"claude", nullptr, true},  {"dark", "claude", true},
        {"Claude", nullptr, false}, {"light", "Claude", false}, {"claude ", "default", false},
        {"system", "solarized-dark", false},
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(std::string(entry.appearance ? entry.appearance : "-") + "/" + (entry.scheme ? entry.scheme : "-"));
        auto& settings = Settings::shared();
        // Without the two removals a nullptr row would read what the row before it stored:
        // {"Claude", nullptr} would still find the scheme "claude" of row three and come out true.
        settings.remove(QLatin1String(kAppearanceMode.name));
        settings.remove(QLatin1String(kTerminalColorScheme.name));
        if (entry.appearance)
            settings.setValue(kAppearanceMode, QString::fromLatin1(entry.appearance));
        if (entry.scheme)
            settings.setValue(kTerminalColorScheme, QString::fromLatin1(entry.scheme));
        EXPECT_EQ(AppearanceSettings::isClaudeTheme(), entry.claude);
    }
}
