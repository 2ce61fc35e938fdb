/*
 * Pins the stored texts, command-line arguments, display names and colours that the shared
 * enumerations and small value types map to. The two templates read an enumeration through its
 * raw-value table and through allCases, so stored text and listing order are checked together,
 * while the model, permission and name tests run tables per tool or language. TerminalThemeTest
 * instead goes through the shared settings and a static function for the system appearance, which
 * it has to clear after each test.
 */
#include "AgentColor.h"
#include "AgentModel.h"
#include "AgentProcessStatus.h"
#include "AgentScope.h"
#include "AppLanguage.h"
#include "AppearanceMode.h"
#include "CLIProviderType.h"
#include "MemoryOwnership.h"
#include "MemoryStorage.h"
#include "PermissionMode.h"
#include "SessionDisplayMode.h"
#include "Settings.h"
#include "ShellType.h"
#include "SkillContext.h"
#include "SkillEffort.h"
#include "TempHomeTest.h"
#include "TerminalColorScheme.h"
#include "TerminalCursorStyleSetting.h"
#include "TerminalTheme.h"

#include <gtest/gtest.h>

namespace {

// Walks the raw-value table of E and returns the stored texts in table order, checking on the way
// that each text leads back to its own case, both directly and through JSON. Two cases sharing one
// text would fail here, as fromRaw can give back only one of them.
template <typename E>
QStringList storedForms()
{
    QStringList forms;
    for (const auto& entry : EnumRawValues<E>::cases) {
        const QString raw = toRaw(entry.first);
        EXPECT_EQ(fromRaw<E>(raw), entry.first) << raw.toStdString();
        EXPECT_EQ(enumFromJson<E>(enumToJson(entry.first)), entry.first) << raw.toStdString();
        forms.append(raw);
    }
    return forms;
}

// Collects the texts through allCases instead of the table, so comparing with storedForms shows
// whether the two agree in content and order.
template <typename E>
QStringList listedForms()
{
    QStringList forms;
    for (E value : allCases<E>())
        forms.append(toRaw(value));
    return forms;
}

}  // namespace

class SharedEnumerationsTest : public TempHomeTest {};

TEST_F(SharedEnumerationsTest, StoredFormsInListingOrder)
{
    // Changing one of these texts would make values saved under the old one unreadable, because
    // fromRaw gives nothing for text that matches no case.
    EXPECT_EQ(storedForms<PermissionMode>(),
              QStringList({"default", "acceptEdits", "dontAsk", "bypassPermissions", "plan"}));
    EXPECT_EQ(storedForms<CLIProviderType>(), QStringList({"claude", "codex"}));
    EXPECT_EQ(storedForms<AgentScope>(), QStringList({"project", "user", "cloud"}));
    EXPECT_EQ(storedForms<AgentColor>(),
              QStringList({"red", "orange", "yellow", "green", "blue", "purple", "cyan", "magenta"}));
    EXPECT_EQ(storedForms<MemoryStorage>(), QStringList({"shared", "private"}));
    EXPECT_EQ(storedForms<MemoryOwnership>(), QStringList({"agent", "global"}));
    EXPECT_EQ(storedForms<AppLanguage>(), QStringList({"ja", "en"}));
    EXPECT_EQ(storedForms<AppearanceMode>(), QStringList({"dark", "light", "claude", "system"}));
    EXPECT_EQ(storedForms<SkillEffort>(), QStringList({"low", "medium", "high", "max"}));
    EXPECT_EQ(storedForms<SkillContext>(), QStringList({"inline", "fork"}));
    EXPECT_EQ(storedForms<TerminalColorScheme>(),
              QStringList({"default", "claude", "solarized-dark", "solarized-light", "monokai", "nord", "dracula-pro"}));
    EXPECT_EQ(storedForms<TerminalCursorStyleSetting>(), QStringList({"block", "bar", "underline"}));
    EXPECT_EQ(storedForms<SessionDisplayMode>(), QStringList({"terminal", "chat"}));
    EXPECT_EQ(storedForms<ShellType>(), QStringList({"/bin/zsh", "/bin/bash"}));

    EXPECT_EQ(listedForms<PermissionMode>(), storedForms<PermissionMode>());
    EXPECT_EQ(listedForms<TerminalColorScheme>(), storedForms<TerminalColorScheme>());
    EXPECT_EQ(listedForms<ShellType>(), storedForms<ShellType>());
}

TEST_F(SharedEnumerationsTest, TextThatNamesNoCaseGivesNothing)
{
    // Matching is exact: a capital, a leading space, a camel-case spelling or a shell name without
    // its full path gives no value rather than the nearest case. In JSON, a number is refused like
    // unknown text.
    EXPECT_FALSE(fromRaw<PermissionMode>("Default").has_value());
    EXPECT_FALSE(fromRaw<AgentColor>(" blue").has_value());
    EXPECT_FALSE(fromRaw<TerminalColorScheme>("solarizedDark").has_value());
    EXPECT_FALSE(fromRaw<ShellType>("zsh").has_value());
    EXPECT_FALSE(fromRaw<ShellType>("/usr/bin/bash").has_value());
    EXPECT_FALSE(enumFromJson<CLIProviderType>(QJsonValue("gemini")).has_value());
    EXPECT_FALSE(enumFromJson<CLIProviderType>(QJsonValue(1)).has_value());
}

TEST_F(SharedEnumerationsTest, ModelFromText)
{
    struct Case {
        QString text;
        AgentModel model;
    };
    // Three full identifiers are recognised as the short models. Other text is kept unchanged as a
    // custom model, including a different capital, a leading space, another dated identifier and
    // the empty string.
    const Case cases[] = {
        {"inherit", AgentModel::inherit()},
        {"opus", AgentModel::opus()},
        {"Opus", AgentModel::custom("Opus")},
        {"claude-opus-4-6", AgentModel::opus()},
        {"claude-sonnet-4-6", AgentModel::sonnet()},
        {"claude-haiku-4-5-20251001", AgentModel::haiku()},
        {"claude-opus-4-1-20250805", AgentModel::custom("claude-opus-4-1-20250805")},
        {" opus", AgentModel::custom(" opus")},
        {"", AgentModel::custom("")},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(AgentModel::from(c.text), c.model) << c.text.toStdString();
        // Equal models must hash alike, or lookups in a QHash or QSet would miss them.
        EXPECT_EQ(qHash(AgentModel::from(c.text)), qHash(c.model));
    }
    // A custom model carrying the text of a built-in one is still a different value, whereas from
    // turns that same text into the built-in model.
    EXPECT_NE(AgentModel::custom("opus"), AgentModel::opus());
    EXPECT_EQ(AgentModel::allCases(),
              QList<AgentModel>({AgentModel::inherit(), AgentModel::haiku(), AgentModel::sonnet(), AgentModel::opus()}));
    EXPECT_EQ(AgentModel::allCases(CLIProviderType::Claude), AgentModel::allCases());
    // Sonnet is absent from the Codex list; for that tool it maps to the same gpt-5.4 as opus.
    EXPECT_EQ(AgentModel::allCases(CLIProviderType::Codex),
              QList<AgentModel>({AgentModel::inherit(), AgentModel::haiku(), AgentModel::opus()}));

    const auto decoded = AgentModel::fromJson(QJsonValue("claude-haiku-4-5-20251001"));
    ASSERT_TRUE(decoded.has_value());
    EXPECT_EQ(*decoded, AgentModel::haiku());
    // Reading and writing back shortens the text: the full identifier goes in and haiku comes out.
    EXPECT_EQ(decoded->toJson(), QJsonValue("haiku"));
    EXPECT_FALSE(AgentModel::fromJson(QJsonValue(3)).has_value());
}

TEST_F(SharedEnumerationsTest, ModelArgumentsAndNamesPerTool)
{
    struct Case {
        AgentModel model;
        QString claudeId, codexId, name, codexName;
    };
    // An inherited model is passed on as the word inherit, yet shown under the same name as opus.
    // For Codex, sonnet and opus share one identifier and one name, so neither can be turned back
    // into a model. Custom text goes through unchanged for both tools.
    const Case cases[] = {
        {AgentModel::inherit(), "inherit", "inherit", "Opus", "GPT-5.4"},
        {AgentModel::haiku(), "haiku", "gpt-5.4-mini", "Haiku", "GPT-5.4 Mini"},
        {AgentModel::sonnet(), "sonnet", "gpt-5.4", "Sonnet", "GPT-5.4"},
        {AgentModel::opus(), "opus", "gpt-5.4", "Opus", "GPT-5.4"},
        {AgentModel::custom("my-model"), "my-model", "my-model", "my-model", "my-model"},
    };
    for (const auto& c : cases) {
        const std::string label = c.model.rawValue().toStdString();
        EXPECT_EQ(c.model.cliModelId(CLIProviderType::Claude), c.claudeId) << label;
        EXPECT_EQ(c.model.cliModelId(CLIProviderType::Codex), c.codexId) << label;
        EXPECT_EQ(c.model.displayName(), c.name) << label;
        EXPECT_EQ(c.model.displayName(CLIProviderType::Claude), c.name) << label;
        EXPECT_EQ(c.model.displayName(CLIProviderType::Codex), c.codexName) << label;
        EXPECT_EQ(c.model.shortName(), c.model.rawValue());
    }
}

TEST_F(SharedEnumerationsTest, PermissionFlagsPerTool)
{
    // Default and AcceptEdits share these arguments, so the two modes look the same to Codex.
    const QStringList workspaceWrite {"--sandbox", "workspace-write", "-a", "on-request"};
    struct Case {
        PermissionMode mode;
        QStringList claude, codex;
    };
    // The empty list for Default on Claude means that no flag is passed. A flag and its value have
    // to be separate entries, in this order, for the lists to match.
    const Case cases[] = {
        {PermissionMode::Default, {}, workspaceWrite},
        {PermissionMode::AcceptEdits, {"--permission-mode", "acceptEdits"}, workspaceWrite},
        {PermissionMode::DontAsk,
         {"--permission-mode", "dontAsk"},
         {"--sandbox", "workspace-write", "--ask-for-approval", "never"}},
        {PermissionMode::BypassPermissions,
         {"--dangerously-skip-permissions"},
         {"--dangerously-bypass-approvals-and-sandbox"}},
        {PermissionMode::Plan, {"--permission-mode", "plan"}, {"--sandbox", "read-only"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(cliArgs(c.mode, CLIProviderType::Claude), c.claude) << toRaw(c.mode).toStdString();
        EXPECT_EQ(cliArgs(c.mode, CLIProviderType::Codex), c.codex) << toRaw(c.mode).toStdString();
    }
}

TEST_F(SharedEnumerationsTest, DisplayNamesInBothLanguages)
{
    // Appearance modes come first and cursor styles second, each in allCases order, as the loop
    // below collects them.
    const QStringList english {"Dark", "Light", "Claude", "System", "Block", "Bar", "Underline"};
    const QStringList japanese {"ダーク", "ライト", "Claude", "システム", "ブロック", "バー", "アンダーライン"};
    for (const auto& [language, expected] : {std::pair {AppLanguage::En, english}, std::pair {AppLanguage::Ja, japanese}}) {
        QStringList names;
        for (AppearanceMode mode : allCases<AppearanceMode>())
            names.append(displayName(mode, language));
        for (TerminalCursorStyleSetting style : allCases<TerminalCursorStyleSetting>())
            names.append(displayName(style, language));
        EXPECT_EQ(names, expected);
    }
}

TEST_F(SharedEnumerationsTest, ProcessStatusEquality)
{
    // A stop without a value is not the same as a stop with 0, so the optional must not be reduced
    // to a plain int.
    EXPECT_EQ(AgentProcessStatus::stopped(), AgentProcessStatus::stopped(std::nullopt));
    EXPECT_NE(AgentProcessStatus::stopped(), AgentProcessStatus::stopped(0));
    EXPECT_EQ(AgentProcessStatus::stopped(256), AgentProcessStatus::stopped(256));
    EXPECT_NE(AgentProcessStatus::stopped(256), AgentProcessStatus::stopped(15));
    EXPECT_NE(AgentProcessStatus::running(), AgentProcessStatus::waitingForInput());
    EXPECT_EQ(AgentProcessStatus(), AgentProcessStatus::stopped());
}

class TerminalThemeTest : public TempHomeTest {
protected:
    void TearDown() override
    {
        // The function is static state and would outlast the test, changing what "system" means
        // for later ones.
        TerminalTheme::setSystemAppearanceIsDark(nullptr);
        TempHomeTest::TearDown();
    }
    // Stores both settings and returns the theme they lead to. A null argument removes the key,
    // which exercises the unset case rather than an empty value.
    TerminalTheme themeWith(const char* scheme, const char* appearance)
    {
        auto& settings = Settings::shared();
        for (const auto& [key, value] : {std::pair {"terminalColorScheme", scheme}, std::pair {"appearanceMode", appearance}}) {
            if (value)
                settings.setValue(SettingKey<QString> {key, QString()}, QString::fromUtf8(value));
            else
                settings.remove(QString::fromUtf8(key));
        }
        return TerminalTheme::current();
    }
};

TEST_F(TerminalThemeTest, SchemeFirstThenAppearance)
{
    const TerminalTheme beige {{0.961, 0.937, 0.902}, {0.231, 0.196, 0.149}};
    struct Case {
        const char* scheme;
        const char* appearance;
        TerminalTheme expected;
    };
    // A known scheme other than default decides alone, so nord ignores light. Default, an unset
    // scheme and an unknown one pass the choice to the appearance, where an unset or unknown value
    // means dark. "system" counts as light here because this test has not installed a function
    // yet.
    const Case cases[] = {
        {nullptr, nullptr, TerminalTheme::defaultDark()},
        {"nord", "light", theme(TerminalColorScheme::Nord)},
        {"nord", nullptr, TerminalTheme {{0.18, 0.204, 0.251}, {0.847, 0.871, 0.914}}},
        {"default", "light", TerminalTheme::defaultLight()},
        {"no-such-scheme", "light", TerminalTheme::defaultLight()},
        {"default", "claude", beige},
        {"claude", "dark", beige},
        {"default", "dark", TerminalTheme::defaultDark()},
        {"default", "sepia", TerminalTheme::defaultDark()},
        {nullptr, "system", TerminalTheme::defaultLight()},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(themeWith(c.scheme, c.appearance), c.expected)
            << (c.scheme ? c.scheme : "(none)") << " / " << (c.appearance ? c.appearance : "(none)");
    }
    // Has to follow the loop, whose last row relies on no function being set.
    TerminalTheme::setSystemAppearanceIsDark([] { return true; });
    EXPECT_EQ(themeWith("default", "system"), TerminalTheme::defaultDark());
}

TEST_F(SharedEnumerationsTest, SchemePairs)
{
    // Asked for directly, the default scheme gives the dark pair; the light one comes in through
    // TerminalTheme::current and the appearance setting.
    EXPECT_EQ(theme(TerminalColorScheme::Default), TerminalTheme::defaultDark());
    EXPECT_EQ(theme(TerminalColorScheme::SolarizedDark), (TerminalTheme {{0.0, 0.169, 0.212}, {0.514, 0.58, 0.588}}));
    EXPECT_EQ(theme(TerminalColorScheme::DraculaPro), (TerminalTheme {{0.157, 0.165, 0.212}, {0.945, 0.945, 0.945}}));
    EXPECT_EQ(TerminalTheme::defaultLight(), (TerminalTheme {{0.961, 0.969, 0.98}, {0.1, 0.1, 0.1}}));
}
