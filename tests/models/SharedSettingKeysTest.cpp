/*
 * Pins the names and defaults of shared setting keys through expectStoredAs. Saved settings are
 * looked up by these names, so renaming a key would drop a user's stored value back to the
 * default, and a changed default reaches whoever has stored nothing.
 */
#include "SettingKeyChecks.h"
#include "SharedSettingKeys.h"

TEST(SharedSettingKeysTest, NamesAndDefaultsStayAsStored)
{
    expectStoredAs(SharedSettingKeys::appearanceMode, "appearanceMode", QStringLiteral("dark"));
    expectStoredAs(SharedSettingKeys::terminalColorScheme, "terminalColorScheme", QStringLiteral("default"));
    expectStoredAs(SharedSettingKeys::appLanguage, "appLanguage", QStringLiteral("en"));
    // Also the size TerminalFontSizeTest expects in place of an unusable one, so the two have to
    // change together.
    expectStoredAs(SharedSettingKeys::terminalFontSize, "terminalFontSize", 13.0);
    expectStoredAs(SharedSettingKeys::terminalCursorStyle, "terminalCursorStyle", QStringLiteral("block"));
    expectStoredAs(SharedSettingKeys::claudeBinaryPath, "claudeBinaryPath", QString());
    expectStoredAs(SharedSettingKeys::codexBinaryPath, "codexBinaryPath", QString());
    expectStoredAs(SharedSettingKeys::defaultModel, "defaultModel", QStringLiteral("inherit"));
    expectStoredAs(SharedSettingKeys::autoPreviewWrittenFiles, "autoPreviewWrittenFiles", true);
    expectStoredAs(SharedSettingKeys::maxConcurrentAgents, "maxConcurrentAgents", 0);
    expectStoredAs(SharedSettingKeys::memoryExtractionProvider, "memoryExtractionProvider", QStringLiteral("claude"));
    expectStoredAs(SharedSettingKeys::memoryExtractionClaudeModel, "memoryExtractionClaudeModel", QStringLiteral("sonnet"));
    // Codex models use the same short names as Claude's; SharedEnumerationsTest maps opus to
    // gpt-5.4 for Codex.
    expectStoredAs(SharedSettingKeys::memoryExtractionCodexModel, "memoryExtractionCodexModel", QStringLiteral("opus"));
    expectStoredAs(SharedSettingKeys::commitMessageProvider, "commitMessageProvider", QStringLiteral("claude"));
    expectStoredAs(SharedSettingKeys::commitMessageClaudeModel, "commitMessageClaudeModel", QStringLiteral("haiku"));
    expectStoredAs(SharedSettingKeys::commitMessageCodexModel, "commitMessageCodexModel", QStringLiteral("haiku"));
}
