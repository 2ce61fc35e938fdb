#include "AppPaths.h"
#include "ClaudeSettingsService.h"
#include "CodexSyncService.h"
#include "SkillConfigService.h"
#include "TempHomeTest.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <sys/stat.h>

using Json = nlohmann::ordered_json;

namespace {

QByteArray readBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class CodexSyncServiceTest : public TempHomeTest {
protected:
    QString claudeSkill(const QString& name) const
    {
        return home() + QStringLiteral("/.claude/skills/") + name;
    }
    QString codexEntry(const QString& name) const
    {
        return home() + QStringLiteral("/.codex/skills/") + name;
    }
    void makeSkill(const QString& folder, bool withSkillFile = true) const
    {
        QDir().mkpath(folder);
        if (withSkillFile) {
            QFile file(folder + QStringLiteral("/SKILL.md"));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("---\nname: x\n---\n");
        }
    }
    Json stopGroups() const
    {
        const QByteArray bytes = readBytes(ClaudeSettingsService::settingsFilePath());
        return Json::parse(bytes.constBegin(), bytes.constEnd()).at("hooks").at("Stop");
    }
    int runScript() const
    {
        QProcess bash;
        bash.start(QStringLiteral("/bin/bash"), {CodexSyncService::hookScriptPath()});
        bash.waitForFinished();
        return bash.exitCode();
    }

    SkillConfigService skills;
    ClaudeSettingsService settings;
    CodexSyncService sync {skills, settings};
};

TEST_F(CodexSyncServiceTest, SwitchingOnTwiceLeavesOneHookGroupAndTheScript)
{
    writeHomeFile(QStringLiteral(".claude/settings.json"),
                  R"({"hooks": {"Stop": [{"hooks": [{"type": "command", "command": "say done"}]}]}})");
    makeSkill(claudeSkill(QStringLiteral("alpha")));
    makeSkill(claudeSkill(QStringLiteral("notes")), false);

    ASSERT_EQ(sync.enable().failure(), std::nullopt);
    ASSERT_EQ(sync.enable().failure(), std::nullopt);

    const QString script = CodexSyncService::hookScriptPath();
    EXPECT_EQ(script, AppPaths::appSupportDirectory() + QStringLiteral("/hooks/sync-skills-to-codex.sh"));
    const QByteArray expected = "#!/bin/bash\n"
                                "# Syncs Claude Code skills to Codex CLI via symlinks.\n"
                                "# Installed by Brindlow. Do not edit manually.\n"
                                "\n"
                                "CLAUDE_SKILLS='"
        + home().toUtf8()
        + "/.claude/skills'\n"
          "CODEX_SKILLS='"
        + home().toUtf8()
        + "/.codex/skills'\n"
          "\n"
          "[ ! -d \"$CLAUDE_SKILLS\" ] && exit 0\n"
          "mkdir -p \"$CODEX_SKILLS\"\n"
          "\n"
          "for skill_dir in \"$CLAUDE_SKILLS\"/*/; do\n"
          "    [ ! -d \"$skill_dir\" ] && continue\n"
          "    [ ! -f \"$skill_dir/SKILL.md\" ] && continue\n"
          "    skill_name=\"$(basename \"$skill_dir\")\"\n"
          "    target=\"$CODEX_SKILLS/$skill_name\"\n"
          "    [ -e \"$target\" ] && continue\n"
          "    ln -s \"$skill_dir\" \"$target\"\n"
          "done";
    EXPECT_EQ(readBytes(script), expected);
    struct stat status {};
    ASSERT_EQ(stat(QFile::encodeName(script).constData(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0755u);

    const Json stop = stopGroups();
    ASSERT_EQ(stop.size(), 2u);
    EXPECT_EQ(stop[0].at("hooks")[0].at("command"), "say done");
    EXPECT_EQ(QString::fromStdString(stop[1].at("hooks")[0].at("command").get<std::string>()),
              QLatin1Char('"') + script + QLatin1Char('"'));

    EXPECT_EQ(QFileInfo(codexEntry(QStringLiteral("alpha"))).symLinkTarget(), claudeSkill(QStringLiteral("alpha")));
    EXPECT_FALSE(QFileInfo(codexEntry(QStringLiteral("notes"))).isSymLink());
}

TEST_F(CodexSyncServiceTest, SwitchingOffRemovesHookScriptAndOnlyTheLinksIntoClaudeSkills)
{
    makeSkill(claudeSkill(QStringLiteral("alpha")));
    ASSERT_EQ(sync.enable().failure(), std::nullopt);
    ASSERT_TRUE(QFileInfo(codexEntry(QStringLiteral("alpha"))).isSymLink());

    makeSkill(codexEntry(QStringLiteral("own")));
    makeSkill(home() + QStringLiteral("/.agents/skills/twin"));
    QFile::link(home() + QStringLiteral("/.agents/skills/twin"), codexEntry(QStringLiteral("twin")));
    makeSkill(home() + QStringLiteral("/.claude/skills-old/old"));
    QFile::link(home() + QStringLiteral("/.claude/skills-old/old"), codexEntry(QStringLiteral("old")));
    // The script may already be gone; switching off still removes the hook and the links.
    QFile::remove(CodexSyncService::hookScriptPath());

    ASSERT_EQ(sync.disable().failure(), std::nullopt);

    EXPECT_FALSE(settings.hasCodexSyncHook());
    EXPECT_FALSE(QFileInfo::exists(CodexSyncService::hookScriptPath()));
    EXPECT_FALSE(QFileInfo(codexEntry(QStringLiteral("alpha"))).isSymLink());
    EXPECT_TRUE(QFileInfo::exists(claudeSkill(QStringLiteral("alpha")) + QStringLiteral("/SKILL.md")));
    EXPECT_TRUE(QFileInfo(codexEntry(QStringLiteral("own"))).isDir());
    EXPECT_TRUE(QFileInfo(codexEntry(QStringLiteral("twin"))).isSymLink());
    EXPECT_TRUE(QFileInfo(codexEntry(QStringLiteral("old"))).isSymLink());
}

TEST_F(CodexSyncServiceTest, ScriptLinksNewSkillsOfTheHomeItWasSwitchedOnFor)
{
    const QString oddHome = home() + QStringLiteral("/it's a $HOME \"dir\"");
    QDir().mkpath(oddHome);
    setEnvironment("HOME", oddHome.toUtf8());
    ASSERT_EQ(sync.enable().failure(), std::nullopt);
    // The script runs with whatever HOME the tool has; its folders were fixed when it was written.
    setEnvironment("HOME", home().toUtf8());
    const QString claudeSkills = oddHome + QStringLiteral("/.claude/skills/");
    const QString codexSkills = oddHome + QStringLiteral("/.codex/skills/");

    EXPECT_EQ(runScript(), 0);
    EXPECT_FALSE(QFileInfo::exists(codexSkills));

    makeSkill(claudeSkills + QStringLiteral("fresh"));
    makeSkill(claudeSkills + QStringLiteral("draft"), false);
    makeSkill(claudeSkills + QStringLiteral("taken"));
    makeSkill(codexSkills + QStringLiteral("taken"));
    EXPECT_EQ(runScript(), 0);

    EXPECT_EQ(QFileInfo(codexSkills + QStringLiteral("fresh")).symLinkTarget(), claudeSkills + QStringLiteral("fresh"));
    EXPECT_FALSE(QFileInfo::exists(codexSkills + QStringLiteral("draft")));
    EXPECT_FALSE(QFileInfo(codexSkills + QStringLiteral("taken")).isSymLink());
    EXPECT_FALSE(QFileInfo::exists(home() + QStringLiteral("/.codex")));
}

TEST_F(CodexSyncServiceTest, UnreadableSettingsLeaveTheSyncOffAndTheFileUntouched)
{
    writeHomeFile(QStringLiteral(".claude/settings.json"), "{ broken");
    makeSkill(claudeSkill(QStringLiteral("alpha")));

    const auto error = sync.enable().failure();
    ASSERT_TRUE(error);
    EXPECT_TRUE(error->contains(ClaudeSettingsService::settingsFilePath()));
    EXPECT_EQ(readBytes(ClaudeSettingsService::settingsFilePath()), QByteArray("{ broken"));
    EXPECT_FALSE(QFileInfo::exists(CodexSyncService::hookScriptPath()));
    EXPECT_FALSE(QFileInfo(codexEntry(QStringLiteral("alpha"))).isSymLink());
}

}  // namespace
