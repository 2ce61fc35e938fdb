/*
 * Checks SkillUsageService from both ends: the shell script that logs the use of a skill, and the
 * service that reads the log back. Installing writes the script and registers its command in the
 * settings file; running that command with an event as JSON on standard input appends one line to
 * the log; loadUsageCounts() then turns the lines into entries and counts. Several tests really
 * run the script, so they need /bin/sh, /bin/bash and python3 on the machine.
 */
#include "ClaudeSettingsService.h"
#include "SkillUsageService.h"
#include "TempHomeTest.h"

#include <QFile>
#include <QFileInfo>
#include <QDir>
#include <QProcess>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <sys/stat.h>

class SkillUsageServiceTest : public TempHomeTest {
protected:
    // Replaces the log rather than adding to it. It returns void because GoogleTest's ASSERT
    // macros need that; a failed one leaves this helper but does not end the test that called it.
    static void writeLog(const QByteArray& content)
    {
        // Opening a file for writing does not create its folder, which may not exist yet.
        QDir().mkpath(QFileInfo(SkillUsageService::logFilePath()).path());
        QFile log(SkillUsageService::logFilePath());
        ASSERT_TRUE(log.open(QIODevice::WriteOnly));
        log.write(content);
    }

    // Runs `script` as the agent tool runs a hook: the event as JSON on standard input.
    static QProcess* runHook(QProcess& run, const QString& program, const QStringList& arguments, const QByteArray& input)
    {
        // The checks in here are EXPECT because ASSERT cannot be used in a function that returns a
        // value.
        run.start(program, arguments);
        EXPECT_TRUE(run.waitForStarted());
        run.write(input);
        // Ends the input. A script that reads up to the end of its input would otherwise keep
        // waiting until waitForFinished() gives up.
        run.closeWriteChannel();
        EXPECT_TRUE(run.waitForFinished());
        return &run;
    }
};

TEST_F(SkillUsageServiceTest, TheScriptAppendsToTheLogAtItsPlainPath)
{
    const QString script = SkillUsageService::scriptText(QStringLiteral("/data/Brindlow/skill_usage.jsonl"));
    const QStringList lines = script.split(QLatin1Char('\n'));
    // The numbers below are positions after splitting at line breaks. The last part is the closing
    // quote and not an empty string, so the script ends without a line break.
    ASSERT_EQ(lines.size(), 14);
    EXPECT_EQ(lines.at(1), QStringLiteral("python3 -c \""));
    // A path without special characters goes in as it is, in Python's single quotes within the
    // shell's double quotes. Both layers matter in the tests that follow.
    EXPECT_EQ(lines.at(9), QStringLiteral("log_dir = os.path.dirname('/data/Brindlow/skill_usage.jsonl')"));
    EXPECT_EQ(lines.at(11), QStringLiteral("with open('/data/Brindlow/skill_usage.jsonl', 'a') as f:"));
    EXPECT_EQ(lines.last(), QStringLiteral("\""));

}

TEST_F(SkillUsageServiceTest, QuotesDollarsAndBackslashesInTheLogPathStayInsideTheScriptsStrings)
{
    // Each character here would break one of the two layers: the single quote ends Python's
    // string, while the double quote, dollar and backquotes act in the shell. The backslash
    // followed by n would become a line break in Python. The folder is not created here, so the
    // script has to make it.
    const QString folder = home() + QStringLiteral("/it's \"$HOME\" `x` \\n");
    const QString log = folder + QStringLiteral("/skill_usage.jsonl");
    const QString script = writeHomeFile(QStringLiteral("hook.sh"), SkillUsageService::scriptText(log).toUtf8());

    QProcess run;
    run.start(QStringLiteral("/bin/bash"), {script});
    ASSERT_TRUE(run.waitForStarted());
    run.write(R"({"tool_input": {"skill": "pdf"}})");
    run.closeWriteChannel();
    ASSERT_TRUE(run.waitForFinished());
    EXPECT_EQ(run.exitCode(), 0) << run.readAllStandardError().toStdString();

    QFile written(log);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly)) << log.toStdString();
    const QByteArray line = written.readAll();
    // The time differs from run to run, so just the fixed start and end of the line are compared.
    EXPECT_TRUE(line.startsWith("{\"timestamp\": \""));
    EXPECT_TRUE(line.endsWith(", \"skill\": \"pdf\"}\n"));
}

TEST_F(SkillUsageServiceTest, InstallingWritesAnExecutableScriptAndRegistersItQuoted)
{
    const ClaudeSettingsService& settings = ClaudeSettingsService::shared();
    // Two separate service objects, so the second install can learn of the first from what is on
    // disk but not from its own members.
    SkillUsageService(settings).installHook();
    SkillUsageService(settings).installHook();

    const QString script = SkillUsageService::hookScriptPath();
    EXPECT_TRUE(QFileInfo(script).isExecutable());
    EXPECT_TRUE(settings.hasSkillUsageHook());
    EXPECT_EQ(settings.skillUsageHookCommand(), ClaudeSettingsService::scriptCommand(script));
    QFile file(ClaudeSettingsService::settingsFilePath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Installing again must not register the hook a second time.
    EXPECT_EQ(file.readAll().count("log-skill-usage.sh"), 1);
}

TEST_F(SkillUsageServiceTest, TheScriptIsWrittenWithMode0755AndUninstallingRemovesOnlyItsOwnHook)
{
    // Another tool's hook under PostToolUse and an unrelated setting are there to show that
    // uninstalling leaves both alone.
    writeHomeFile(QStringLiteral(".claude/settings.json"), R"({"model": "opus", "hooks": {"PostToolUse": [
        {"matcher": "Edit", "hooks": [{"type": "command", "command": "prettier --write"}]}]}})");
    const ClaudeSettingsService& settings = ClaudeSettingsService::shared();
    const SkillUsageService usage(settings);
    usage.installHook();

    struct stat status {};
    ASSERT_EQ(::stat(QFile::encodeName(SkillUsageService::hookScriptPath()).constData(), &status), 0);
    // st_mode also holds the file type, so the mask keeps the permission bits and the three
    // special ones above them; any of those would make the comparison fail.
    EXPECT_EQ(status.st_mode & 07777, 0755u);

    usage.uninstallHook();
    EXPECT_FALSE(settings.hasSkillUsageHook());
    EXPECT_FALSE(QFileInfo::exists(SkillUsageService::hookScriptPath()));
    QFile file(ClaudeSettingsService::settingsFilePath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray kept = file.readAll();
    EXPECT_TRUE(kept.contains("prettier --write"));
    EXPECT_TRUE(kept.contains("\"model\": \"opus\""));
    usage.uninstallHook();  // nothing left to remove: no failure
}

TEST_F(SkillUsageServiceTest, ASettingsFileThatCannotBeChangedKeepsTheScriptOfTheStillRegisteredHook)
{
    const ClaudeSettingsService& settings = ClaudeSettingsService::shared();
    const SkillUsageService usage(settings);
    usage.installHook();
    const QString path = ClaudeSettingsService::settingsFilePath();
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::Append));
    // JSON has no comments, so from here on the settings file cannot be parsed and the hook cannot
    // be taken out of it.
    file.write("\n// a comment the tool's parser would choke on\n");
    file.close();

    usage.uninstallHook();
    // The settings still name the script. Deleting it would leave a registered hook that fails
    // whenever it is run.
    EXPECT_TRUE(QFileInfo::exists(SkillUsageService::hookScriptPath()));
}

TEST_F(SkillUsageServiceTest, ALineBreakInTheLogPathStaysInsidePythonsString)
{
    // A single-quoted Python string may not run over a line end, so the break has to reach Python
    // in escaped form.
    const QString log = home() + QStringLiteral("/two\nlines/skill_usage.jsonl");
    const QString script = writeHomeFile(QStringLiteral("hook.sh"), SkillUsageService::scriptText(log).toUtf8());
    QProcess run;
    runHook(run, QStringLiteral("/bin/bash"), {script}, R"({"tool_input": {"skill": "pdf"}})");
    EXPECT_EQ(run.exitCode(), 0) << run.readAllStandardError().toStdString();
    EXPECT_TRUE(QFileInfo::exists(log));
}

TEST_F(SkillUsageServiceTest, TheRegisteredCommandRunsAScriptWhosePathHasQuotesDollarsAndBackquotes)
{
    // Should the shell expand the backquoted part, it would create a file named "pwned", which is
    // looked for after the run.
    const QString folder = makeHomeFolder(QStringLiteral("a \"b\" 'c' $HOME `touch pwned`"));
    const QString log = home() + QStringLiteral("/skill_usage.jsonl");
    const QString script = folder + QStringLiteral("/log-skill-usage.sh");
    QFile file(script);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(SkillUsageService::scriptText(log).toUtf8());
    file.setPermissions(file.permissions() | QFileDevice::ExeOwner);
    // Closing writes out the buffered text; without it the shell could find an incomplete script.
    file.close();

    QProcess run;
    // "pwned" is a relative name, so the working directory must be the folder where the check
    // below looks for it.
    run.setWorkingDirectory(home());
    runHook(run, QStringLiteral("/bin/sh"), {QStringLiteral("-c"), ClaudeSettingsService::scriptCommand(script)},
            R"({"tool_input": {"skill": "pdf"}})");
    EXPECT_EQ(run.exitCode(), 0) << run.readAllStandardError().toStdString();
    EXPECT_FALSE(QFileInfo::exists(home() + QStringLiteral("/pwned")));
    QFile written(log);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_TRUE(written.readAll().endsWith(", \"skill\": \"pdf\"}\n"));
}

TEST_F(SkillUsageServiceTest, HookInputWithoutASkillWritesNothingAndSucceeds)
{
    const QString log = home() + QStringLiteral("/skill_usage.jsonl");
    const QString script = writeHomeFile(QStringLiteral("hook.sh"), SkillUsageService::scriptText(log).toUtf8());
    // The three inputs lack the skill in different ways: no such key, an empty name, and no
    // tool_input at all. Each must still end with exit code 0, so that the hook reports no
    // failure.
    for (const QByteArray input : {QByteArray(R"({"tool_input": {}})"), QByteArray(R"({"tool_input": {"skill": ""}})"),
                                   QByteArray(R"({"hook_event_name": "PostToolUse"})")}) {
        QProcess run;
        runHook(run, QStringLiteral("/bin/bash"), {script}, input);
        EXPECT_EQ(run.exitCode(), 0) << input.constData();
    }
    EXPECT_FALSE(QFileInfo::exists(log));
}

TEST_F(SkillUsageServiceTest, TheInstalledHookAppendsALineThatTheServiceReadsBack)
{
    const ClaudeSettingsService& settings = ClaudeSettingsService::shared();
    SkillUsageService usage(settings);
    usage.installHook();
    for (int use = 0; use < 2; ++use) {
        QProcess run;
        // Runs the command exactly as registered. The dereference relies on installHook() having
        // been called first.
        runHook(run, QStringLiteral("/bin/sh"), {QStringLiteral("-c"), *settings.skillUsageHookCommand()},
                R"({"tool_name": "Skill", "tool_input": {"skill": "pdf"}})");
        EXPECT_EQ(run.exitCode(), 0) << run.readAllStandardError().toStdString();
    }
    // Counts change on loading and not when the log grows, so this has to come after both runs.
    usage.loadUsageCounts();
    EXPECT_EQ(usage.usageCount(QStringLiteral("pdf")), 2);
    ASSERT_EQ(usage.usageEntries().size(), 2);
}

TEST_F(SkillUsageServiceTest, WithoutALogThereAreNoCountsAndAnAbsentNameCountsZero)
{
    SkillUsageService usage(ClaudeSettingsService::shared());
    // A missing log is not an error; it loads as no entries.
    usage.loadUsageCounts();
    EXPECT_TRUE(usage.usageCounts().isEmpty());
    EXPECT_TRUE(usage.usageEntries().isEmpty());
    EXPECT_EQ(usage.usageCount(QStringLiteral("pdf")), 0);
}

TEST_F(SkillUsageServiceTest, LoadingTellsOfChangedCountsOnlyAndOfEntriesAlways)
{
    writeLog("{\"timestamp\": \"2026-03-01T09:30:05Z\", \"skill\": \"pdf\"}\n");
    SkillUsageService usage(ClaudeSettingsService::shared());
    // The spies must be in place before the first load, which moves the counts from none to one
    // for "pdf". The second load finds the same counts and so reports just the entries.
    QSignalSpy counts(&usage, &SkillUsageService::usageCountsChanged);
    QSignalSpy entries(&usage, &SkillUsageService::usageEntriesChanged);
    usage.loadUsageCounts();
    usage.loadUsageCounts();
    EXPECT_EQ(counts.count(), 1);
    EXPECT_EQ(entries.count(), 2);
}

TEST_F(SkillUsageServiceTest, EntriesSinceADateIncludeThatDateAndKeepFileOrder)
{
    // The lines are deliberately out of time order, so sorting by date would give a, b, c instead
    // of b, a, c.
    writeLog("{\"timestamp\": \"2026-03-02T10:00:00Z\", \"skill\": \"b\"}\n"
             "{\"timestamp\": \"2026-03-01T09:30:05Z\", \"skill\": \"a\"}\n"
             "{\"timestamp\": \"2026-03-03T00:00:00Z\", \"skill\": \"c\"}\n");
    SkillUsageService usage(ClaudeSettingsService::shared());
    usage.loadUsageCounts();
    const auto skillsOf = [](const QList<SkillUsageEntry>& entries) {
        QStringList skills;
        for (const SkillUsageEntry& entry : entries)
            skills.append(entry.skill);
        return skills;
    };
    EXPECT_EQ(skillsOf(usage.entries(std::nullopt)), (QStringList {"b", "a", "c"}));
    // The limit is exactly the time of "b", which is therefore included; "a" is a day earlier and
    // drops out.
    EXPECT_EQ(skillsOf(usage.entries(QDateTime(QDate(2026, 3, 2), QTime(10, 0), Qt::UTC))), (QStringList {"b", "c"}));
    EXPECT_TRUE(usage.entries(QDateTime(QDate(2026, 3, 4), QTime(0, 0), Qt::UTC)).isEmpty());
}

TEST_F(SkillUsageServiceTest, UninstallingKeepsTheLogAndTheLoadedCounts)
{
    writeLog("{\"timestamp\": \"2026-03-01T09:30:05Z\", \"skill\": \"pdf\"}\n");
    SkillUsageService usage(ClaudeSettingsService::shared());
    usage.installHook();
    usage.loadUsageCounts();
    // The counts are not loaded again after this, so the 1 below is the value still held in
    // memory.
    usage.uninstallHook();
    EXPECT_TRUE(QFileInfo::exists(SkillUsageService::logFilePath()));
    EXPECT_EQ(usage.usageCount(QStringLiteral("pdf")), 1);
}
