#include "ClaudeSettingsService.h"
#include "SkillUsageService.h"
#include "TempHomeTest.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <gtest/gtest.h>

#include <sys/stat.h>

class SkillUsageServiceTest : public TempHomeTest {};

TEST_F(SkillUsageServiceTest, TheScriptAppendsToTheLogAtItsPlainPath)
{
    const QString script = SkillUsageService::scriptText(QStringLiteral("/data/Brindlow/skill_usage.jsonl"));
    const QStringList lines = script.split(QLatin1Char('\n'));
    ASSERT_EQ(lines.size(), 14);
    EXPECT_EQ(lines.at(1), QStringLiteral("python3 -c \""));
    EXPECT_EQ(lines.at(9), QStringLiteral("log_dir = os.path.dirname('/data/Brindlow/skill_usage.jsonl')"));
    EXPECT_EQ(lines.at(11), QStringLiteral("with open('/data/Brindlow/skill_usage.jsonl', 'a') as f:"));
    EXPECT_EQ(lines.last(), QStringLiteral("\""));

}

TEST_F(SkillUsageServiceTest, QuotesDollarsAndBackslashesInTheLogPathStayInsideTheScriptsStrings)
{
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
    EXPECT_TRUE(line.startsWith("{\"timestamp\": \""));
    EXPECT_TRUE(line.endsWith(", \"skill\": \"pdf\"}\n"));
}

TEST_F(SkillUsageServiceTest, InstallingWritesAnExecutableScriptAndRegistersItQuoted)
{
    const ClaudeSettingsService& settings = ClaudeSettingsService::shared();
    SkillUsageService(settings).installHook();
    SkillUsageService(settings).installHook();

    const QString script = SkillUsageService::hookScriptPath();
    EXPECT_TRUE(QFileInfo(script).isExecutable());
    EXPECT_TRUE(settings.hasSkillUsageHook());
    EXPECT_EQ(settings.skillUsageHookCommand(), ClaudeSettingsService::scriptCommand(script));
    QFile file(ClaudeSettingsService::settingsFilePath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll().count("log-skill-usage.sh"), 1);
}

TEST_F(SkillUsageServiceTest, TheScriptIsWrittenWithMode0755AndUninstallingRemovesOnlyItsOwnHook)
{
    writeHomeFile(QStringLiteral(".claude/settings.json"), R"({"model": "opus", "hooks": {"PostToolUse": [
        {"matcher": "Edit", "hooks": [{"type": "command", "command": "prettier --write"}]}]}})");
    const ClaudeSettingsService& settings = ClaudeSettingsService::shared();
    const SkillUsageService usage(settings);
    usage.installHook();

    struct stat status {};
    ASSERT_EQ(::stat(QFile::encodeName(SkillUsageService::hookScriptPath()).constData(), &status), 0);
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
    file.write("\n// a comment the tool's parser would choke on\n");
    file.close();

    usage.uninstallHook();
    EXPECT_TRUE(QFileInfo::exists(SkillUsageService::hookScriptPath()));
}
