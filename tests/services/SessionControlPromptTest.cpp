/*
 * Pins down the text that tells a session about the app's helper CLI, how that text is joined with
 * memory text and escaped for TOML, the default socket path, and the removal of old skill folders.
 * The first four tests only compare returned values. The last two work on disk: they write skill
 * files under the test's home, call removeLegacySkills() and look at which files and folders
 * remain.
 */
#include "SessionControlPrompt.h"
#include "SessionControlSocketPath.h"
#include "TempHomeTest.h"

#include "AppPaths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

class SessionControlPromptTest : public TempHomeTest {};

TEST_F(SessionControlPromptTest, TheIntegrationTextNamesEveryHelperCommandInItsShape)
{
    const QString text = SessionControlPrompt::text();
    EXPECT_TRUE(text.startsWith(QStringLiteral("# Brindlow app integration\n\nThis session runs inside the Brindlow Linux "
                                               "desktop app. The app bundles a helper CLI")));
    // 45 line feeds with none at the end make 46 lines, so adding or dropping a line of the text
    // means changing this count.
    EXPECT_EQ(text.count(QLatin1Char('\n')), 45);
    EXPECT_FALSE(text.endsWith(QLatin1Char('\n')));
    // A fragment that begins and ends with a line feed must fill a whole line of the text; the
    // others may stand anywhere in one.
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
    // Missing memory and empty memory count the same: with the integration text off as well, there
    // is no result at all rather than an empty string.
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
    // Tab, line feed and carriage return get short escapes, while 0x01, 0x1B and 0x7F get four
    // upper-case hex digits. Dollar signs, single quotes and non-ASCII characters pass through
    // unchanged.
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

TEST_F(SessionControlPromptTest, OnlyLegacySkillFilesWrittenByOlderVersionsAreRemoved)
{
    // Both samples carry the marks the removal depends on: the folder's own name in the front
    // matter and a mention of $BRINDLOW_CLI.
    const QByteArray openFile = "---\nname: brindlow-open-file\ndescription: open\n---\nRun \"$BRINDLOW_CLI\" open\n";
    const QByteArray split = "---\nname: brindlow-session-split\n---\n\"$BRINDLOW_CLI\" split\n";
    // A case with one altered skill keeps the other one valid, which shows that the two folders
    // are judged separately. Swapping the texts keeps both, since neither name then matches its
    // folder.
    const struct {
        const char* name;
        QByteArray openFileSkill;
        QByteArray splitSkill;
        bool openFileRemoved;
        bool splitRemoved;
    } cases[] = {
        {"both written by an older version", openFile, split, true, true},
        {"a user's own skill of the same name", "---\nname: brindlow-open-file\n---\nmine\n", split, false, true},
        {"front matter naming the other skill", split, openFile, false, false},
        {"carriage returns before the line feeds", QByteArray(openFile).replace("\n", "\r\n"), split, false, true},
        {"a byte-order mark first", "\xEF\xBB\xBF" + openFile, split, false, true},
        {"not UTF-8", openFile + "\xff", split, false, true},
    };
    for (const auto& testCase : cases) {
        // A case that keeps a skill leaves its folder behind, so each case starts from nothing.
        QDir(home() + QStringLiteral("/.claude")).removeRecursively();
        const QString openFilePath =
            writeHomeFile(QStringLiteral(".claude/skills/brindlow-open-file/SKILL.md"), testCase.openFileSkill);
        const QString splitPath =
            writeHomeFile(QStringLiteral(".claude/skills/brindlow-session-split/SKILL.md"), testCase.splitSkill);

        SessionControlPrompt::removeLegacySkills();

        EXPECT_EQ(QFile::exists(openFilePath), !testCase.openFileRemoved) << testCase.name;
        // The folder must go together with its file; an empty one left behind would fail here.
        EXPECT_EQ(QDir(QFileInfo(openFilePath).path()).exists(), !testCase.openFileRemoved) << testCase.name;
        EXPECT_EQ(QFile::exists(splitPath), !testCase.splitRemoved) << testCase.name;
        EXPECT_EQ(QDir(QFileInfo(splitPath).path()).exists(), !testCase.splitRemoved) << testCase.name;
    }
}

TEST_F(SessionControlPromptTest, ALegacySkillFolderWithOtherFilesKeepsThemAndMissingFoldersAreFine)
{
    // Nothing has been written yet, so this call meets the missing folders.
    SessionControlPrompt::removeLegacySkills();
    const QString skill = writeHomeFile(QStringLiteral(".claude/skills/brindlow-session-split/SKILL.md"),
                                        "---\nname: brindlow-session-split\n---\nuse $BRINDLOW_CLI\n");
    // QDir's default listing leaves out dot files, so this name checks that the folder is not
    // mistaken for an empty one.
    const QString hidden = writeHomeFile(QStringLiteral(".claude/skills/brindlow-session-split/.notes"), "keep");

    SessionControlPrompt::removeLegacySkills();

    EXPECT_FALSE(QFile::exists(skill));
    EXPECT_TRUE(QFile::exists(hidden));
}
