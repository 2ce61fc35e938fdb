#include "SessionControlPrompt.h"
#include "SessionControlSocketPath.h"
#include "TempHomeTest.h"

#include "AppPaths.h"

class SessionControlPromptTest : public TempHomeTest {};

TEST_F(SessionControlPromptTest, TheIntegrationTextNamesEveryHelperCommandInItsShape)
{
    const QString text = SessionControlPrompt::text();
    EXPECT_TRUE(text.startsWith(QStringLiteral("# Brindlow app integration\n\nThis session runs inside")));
    EXPECT_EQ(text.count(QLatin1Char('\n')), 45);
    EXPECT_FALSE(text.endsWith(QLatin1Char('\n')));
    for (const char* line :
         {"\n\"$BRINDLOW_CLI\" open \"<path>\"\n", "\n\"$BRINDLOW_CLI\" open --beside \"<path>\"\n",
          "\n   \"$BRINDLOW_CLI\" split --title \"<short tab title>\" --prompt-file \"$FILE\" --cwd \"<absolute project "
          "root>\"\n",
          "add `--agent \"<agent name or absolute path to its .md file>\"`",
          "\n\"$BRINDLOW_CLI\" add-project \"<absolute project root>\"\n", "\"このファイルを開いて\"",
          "\"〇〇エージェントでセッション起動して\""})
        EXPECT_TRUE(text.contains(QString::fromUtf8(line))) << line;
}

TEST_F(SessionControlPromptTest, CombinedPutsTheIntegrationTextFirstAndSkipsWhatIsMissing)
{
    const QString memory = QStringLiteral("<agent-memory>\nremember\n</agent-memory>");
    EXPECT_FALSE(SessionControlPrompt::combined(std::nullopt, false));
    EXPECT_FALSE(SessionControlPrompt::combined(QString(), false));
    EXPECT_EQ(SessionControlPrompt::combined(std::nullopt, true), SessionControlPrompt::text());
    EXPECT_EQ(SessionControlPrompt::combined(QString(), true), SessionControlPrompt::text());
    EXPECT_EQ(SessionControlPrompt::combined(memory, false), memory);
    EXPECT_EQ(SessionControlPrompt::combined(memory, true),
              SessionControlPrompt::text() + QStringLiteral("\n\n---\n\n") + memory);
}

TEST_F(SessionControlPromptTest, TomlBasicStringEscapesExactlyTheControlCharactersQuoteAndBackslash)
{
    const struct {
        QString input;
        QString expected;
    } cases[] = {
        {QString(), QStringLiteral("\"\"")},
        {QStringLiteral("a\tb\"c\\d"), QStringLiteral("\"a\\tb\\\"c\\\\d\"")},
        {QStringLiteral("l1\nl2\r"), QStringLiteral("\"l1\\nl2\\r\"")},
        {QString(QChar(0x0001)), QStringLiteral("\"\\u0001\"")},
        {QString(QChar(0x001B)) + QStringLiteral("[0m"), QStringLiteral("\"\\u001B[0m\"")},
        {QString(QChar(0x007F)), QStringLiteral("\"\\u007F\"")},
        {QStringLiteral("$HOME 'single' 日本語 😀"), QStringLiteral("\"$HOME 'single' 日本語 😀\"")},
    };
    for (const auto& testCase : cases)
        EXPECT_EQ(SessionControlPrompt::tomlBasicString(testCase.input), testCase.expected) << testCase.input.toStdString();
}

TEST_F(SessionControlPromptTest, TheSocketLivesInTheAppSupportFolder)
{
    const QString expectedName =
        AppPaths::applicationId().endsWith(QLatin1String(".dev")) ? QStringLiteral("brindlow-dev.sock") : QStringLiteral("brindlow.sock");
    EXPECT_EQ(SessionControlProtocol::defaultSocketPath(),
              home() + QStringLiteral("/.local/share/Brindlow/") + expectedName);
}
