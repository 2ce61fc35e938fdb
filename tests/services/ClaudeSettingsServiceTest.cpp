/*
 * Runs the settings service against a settings.json in a temporary home and compares the file
 * before and after each change. Three families of hook groups are switched on and off: skill
 * usage, Codex sync and notifications per event. Groups of other owners and unrelated keys have to
 * come through unchanged and in order, and a file the service cannot use has to keep its bytes.
 * Some tests also hand the stored command to /bin/sh, since its quoting only proves itself when a
 * shell reads it. The last test changes two families from two threads at once.
 */
#include "ClaudeSettingsService.h"
#include "TempHomeTest.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <thread>

using Json = nlohmann::ordered_json;

namespace {

// A file that cannot be opened gives the same empty array as an empty file, so tests that care
// about existence ask QFileInfo instead.
QByteArray readBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The ordered JSON type keeps keys in file order, which lets a comparison of dump() texts notice
// moved keys as well as changed values. Text that is not JSON throws and fails the test.
Json readJson(const QString& path)
{
    const QByteArray bytes = readBytes(path);
    return Json::parse(bytes.constBegin(), bytes.constEnd());
}

// A user's file: keys in no sorted order, values of every JSON type, and hooks of other owners under
// the events Brindlow uses.
const char* const foreignSettings = R"json({
  "model": "opus",
  "env": {"B": "2", "A": "1"},
  "permissions": {"allow": ["Bash(git:*)"], "deny": []},
  "hooks": {
    "Stop": [{"hooks": [{"type": "command", "command": "say done"}]}],
    "PostToolUse": [
      {"matcher": "Edit", "hooks": [{"type": "command", "command": "prettier --write", "timeout": 30}]},
      "not a group"
    ],
    "PreToolUse": [{"matcher": "Bash", "hooks": [{"type": "command", "command": "audit.sh"}]}]
  },
  "cleanupPeriodDays": 20,
  "ratio": 0.25,
  "flag": false,
  "nothing": null
})json";

class ClaudeSettingsServiceTest : public TempHomeTest {
protected:
    QString settingsPath() const { return home() + QStringLiteral("/.claude/settings.json"); }
    // Uses at(), so a missing hooks object or event throws here instead of giving an empty value
    // that a later check might accept.
    Json hooksIn(const Json& settings, const char* event) const { return settings.at("hooks").at(event); }

    ClaudeSettingsService service;
};

TEST_F(ClaudeSettingsServiceTest, AddsAndRemovesEveryFamilyKeepingForeignContentExactly)
{
    writeHomeFile(QStringLiteral(".claude/settings.json"), foreignSettings);
    // Parsed from the written file rather than from the literal, so both sides of the final
    // comparison go through the same reading and dumping.
    const Json original = readJson(settingsPath());

    EXPECT_FALSE(service.hasSkillUsageHook());
    EXPECT_FALSE(service.hasCodexSyncHook());
    EXPECT_FALSE(service.hasNotificationHook(QStringLiteral("Stop")));

    ASSERT_TRUE(service.setSkillUsageHook(true, QStringLiteral("/data/hooks/log-skill-usage.sh")).ok());
    ASSERT_TRUE(service.setCodexSyncHook(true, QStringLiteral("/data/hooks/sync-skills-to-codex.sh")).ok());
    ASSERT_TRUE(service.setNotificationHook(QStringLiteral("Stop"), true, QStringLiteral("Done"),
                                             QStringLiteral("complete")).ok());
    // The user's file has no Notification event, so this call has to create it, and switching the
    // hook off later has to take the event away again. Otherwise the final comparison would find
    // an extra key.
    ASSERT_TRUE(service.setNotificationHook(QStringLiteral("Notification"), true, QStringLiteral("Waiting"),
                                             std::nullopt).ok());

    EXPECT_TRUE(service.hasSkillUsageHook());
    EXPECT_TRUE(service.hasCodexSyncHook());
    EXPECT_TRUE(service.hasNotificationHook(QStringLiteral("Stop")));
    EXPECT_TRUE(service.hasNotificationHook(QStringLiteral("Notification")));
    EXPECT_FALSE(service.hasNotificationHook(QStringLiteral("PreToolUse")));

    const Json installed = readJson(settingsPath());
    std::vector<std::string> keys;
    for (const auto& item : installed.items())
        keys.push_back(item.key());
    // The hooks are changed in place: the hooks key stays fourth instead of moving to the end, and
    // no other top-level key appears.
    EXPECT_EQ(keys, (std::vector<std::string>{"model", "env", "permissions", "hooks", "cleanupPeriodDays", "ratio",
                                              "flag", "nothing"}));
    EXPECT_EQ(installed.at("env").dump(), original.at("env").dump());

    const Json postToolUse = hooksIn(installed, "PostToolUse");
    // Two entries of the user plus one new group. The entry that is a plain string is not a group
    // at all, yet it must be stepped over and kept at its index.
    ASSERT_EQ(postToolUse.size(), 3u);
    EXPECT_EQ(postToolUse[0], hooksIn(original, "PostToolUse")[0]);
    EXPECT_EQ(postToolUse[1], "not a group");
    EXPECT_EQ(postToolUse[2], Json::parse(R"({"matcher": "Skill", "hooks": [{"type": "command",
                                              "command": "\"/data/hooks/log-skill-usage.sh\""}]})"));
    const Json stop = hooksIn(installed, "Stop");
    // One group of the user, then the sync group, then the notification group: new groups are
    // appended in the order of the calls above.
    ASSERT_EQ(stop.size(), 3u);
    EXPECT_EQ(stop[0], hooksIn(original, "Stop")[0]);
    // The dump shows that this group carries no matcher, unlike the skill usage group, and that
    // the script path is stored inside double quotes for the shell.
    EXPECT_EQ(stop[1].dump(), R"({"hooks":[{"type":"command","command":"\"/data/hooks/sync-skills-to-codex.sh\""}]})");
    // Message and sound are single-quoted shell words. The command -v test keeps a machine without
    // the sound player from failing the hook.
    EXPECT_EQ(stop[2].at("hooks")[0].at("command"),
              "notify-send 'Claude Code' 'Done'; if command -v canberra-gtk-play >/dev/null 2>&1; then "
              "canberra-gtk-play -i 'complete'; fi");
    EXPECT_EQ(service.getNotificationMessage(QStringLiteral("Notification")), QStringLiteral("Waiting"));
    EXPECT_EQ(service.getNotificationSound(QStringLiteral("Notification")), std::nullopt);

    // Removal gets an empty path, so the group has to be found by what its stored command looks
    // like, not by comparing it with the path used when it was added.
    ASSERT_TRUE(service.setSkillUsageHook(false, {}).ok());
    ASSERT_TRUE(service.setCodexSyncHook(false, {}).ok());
    ASSERT_TRUE(service.setNotificationHook(QStringLiteral("Stop"), false, {}, std::nullopt).ok());
    ASSERT_TRUE(service.setNotificationHook(QStringLiteral("Notification"), false, {}, std::nullopt).ok());

    // Order-sensitive comparison: every foreign key, value and group is back exactly as the user had it.
    EXPECT_EQ(readJson(settingsPath()).dump(), original.dump());
    EXPECT_FALSE(service.hasSkillUsageHook());
    EXPECT_FALSE(service.hasCodexSyncHook());
}

TEST_F(ClaudeSettingsServiceTest, SwitchingOnTwiceLeavesOneGroupAtTheEndAndReplacesLookalikes)
{
    // A hand-written group that runs the same script without quotes counts as Brindlow's.
    writeHomeFile(QStringLiteral(".claude/settings.json"), R"({"hooks": {"Stop": [
        {"hooks": [{"type": "command", "command": "bash /old/sync-skills-to-codex.sh"}]},
        {"hooks": [{"type": "command", "command": "say done"}]}]}})");
    EXPECT_TRUE(service.hasCodexSyncHook());

    // The first pass drops the old /old/ group and appends the new one; the second must replace
    // its own group. Two groups remain in the end, with the user's "say done" moved up to index 0.
    for (int i = 0; i < 2; ++i)
        ASSERT_TRUE(service.setCodexSyncHook(true, QStringLiteral("/new/sync-skills-to-codex.sh")).ok());

    const Json stop = hooksIn(readJson(settingsPath()), "Stop");
    ASSERT_EQ(stop.size(), 2u);
    EXPECT_EQ(stop[0].at("hooks")[0].at("command"), "say done");
    EXPECT_EQ(stop[1].at("hooks")[0].at("command"), "\"/new/sync-skills-to-codex.sh\"");
}

// The group here has the matcher "*" where the service writes "Skill", so recognition rests on the
// script in the command. The command is returned exactly as stored, here without quotes.
TEST_F(ClaudeSettingsServiceTest, SkillUsageGroupIsRecognisedWhateverItsMatcher)
{
    writeHomeFile(QStringLiteral(".claude/settings.json"), R"({"hooks": {"PostToolUse": [
        {"matcher": "*", "hooks": [{"type": "command", "command": "/x/log-skill-usage.sh"}]}]}})");
    EXPECT_TRUE(service.hasSkillUsageHook());
    EXPECT_EQ(service.skillUsageHookCommand(), QStringLiteral("/x/log-skill-usage.sh"));
}

TEST_F(ClaudeSettingsServiceTest, RemovingTheLastGroupDropsTheEventButKeepsHooks)
{
    ASSERT_TRUE(service.setCodexSyncHook(true, QStringLiteral("/s/sync-skills-to-codex.sh")).ok());
    ASSERT_TRUE(service.setCodexSyncHook(false, {}).ok());
    // Stop is gone once its list is empty, but the empty hooks object stays, even though the
    // service itself had created it.
    EXPECT_EQ(readJson(settingsPath()).dump(), R"({"hooks":{}})");
}

TEST_F(ClaudeSettingsServiceTest, MissingFileIsCreatedOnlyWhenSomethingIsAdded)
{
    // Switching off something that is not there counts as success and needs no write, so no file
    // appears.
    ASSERT_TRUE(service.setNotificationHook(QStringLiteral("Stop"), false, {}, std::nullopt).ok());
    EXPECT_FALSE(QFileInfo::exists(settingsPath()));

    ASSERT_TRUE(service.setSkillUsageHook(true, QStringLiteral("/h/log-skill-usage.sh")).ok());
    const Json settings = readJson(settingsPath());
    // A newly created file holds one top-level key, the hooks object, and no defaults beside it.
    EXPECT_EQ(settings.size(), 1u);
    EXPECT_TRUE(service.hasSkillUsageHook());
}

TEST_F(ClaudeSettingsServiceTest, FileThatIsNotAJsonObjectIsNeverWritten)
{
    // The surrounding object is one level itself, so nested(depth) is depth + 1 levels deep. That
    // makes nested(kMaxNesting) the smallest depth that must be refused.
    const auto nested = [](int depth) {
        return "{\"hooks\": {}, \"deep\": " + QByteArray(depth, '[') + QByteArray(depth, ']') + "}";
    };
    const struct {
        QByteArray content;
        ClaudeSettingsError::Kind kind;
    } cases[] = {
        {"{\"model\": \"opus\",", ClaudeSettingsError::Kind::notAnObject},
        {"// comment\n{}", ClaudeSettingsError::Kind::notAnObject},
        {"[1, 2]", ClaudeSettingsError::Kind::notAnObject},
        {"{\"hooks\": [\"mine\"]}", ClaudeSettingsError::Kind::hooksNotAnObject},
        // Parsing or copying a value nested this deep overflows the stack.
        {nested(50000), ClaudeSettingsError::Kind::tooDeep},
        {nested(ClaudeSettingsService::kMaxNesting), ClaudeSettingsError::Kind::tooDeep},
    };
    for (const auto& c : cases) {
        // Only the first 40 bytes go into the trace, as the deepest case is about 100000 bytes
        // long.
        SCOPED_TRACE(c.content.left(40).toStdString());
        writeHomeFile(QStringLiteral(".claude/settings.json"), c.content);
        // A query has no way to report an error: on a file that cannot be used it answers that
        // there is no hook. The reason comes from the setters or from checkFile.
        EXPECT_FALSE(service.hasNotificationHook(QStringLiteral("Stop")));
        const auto error = service.setNotificationHook(QStringLiteral("Stop"), true, QStringLiteral("Done"),
                                                       std::nullopt);
        ASSERT_FALSE(error.ok());
        EXPECT_EQ(error.reason().kind, c.kind);
        EXPECT_TRUE(error.reason().message().contains(settingsPath())) << error.reason().message().toStdString();
        // Switching off is refused as well. On a missing file it succeeds, so a file that exists
        // but cannot be understood must not be treated like a missing one.
        EXPECT_FALSE(service.setCodexSyncHook(false, {}).ok());
        // Compared as bytes, because most of these contents cannot be parsed and even a
        // reformatted copy would count as a write.
        EXPECT_EQ(readBytes(settingsPath()), c.content);
        // checkFile looks at whether the file is a usable JSON object, not at the type of hooks.
        // The case with an array under hooks therefore passes it, though the setters above refuse
        // that file.
        EXPECT_EQ(!service.checkFile().ok(), c.kind != ClaudeSettingsError::Kind::hooksNotAnObject);
    }
}

TEST_F(ClaudeSettingsServiceTest, NestingUpToTheLimitIsReadAndBracketsInTextDoNotCount)
{
    // One less than the limit, because the surrounding object adds a level: the "deep" value then
    // reaches exactly kMaxNesting, the last depth that is accepted.
    const int inside = ClaudeSettingsService::kMaxNesting - 1;
    // The command text holds 500 opening brackets, then an escaped quote and one more bracket. A
    // depth count that took the escaped quote for the end of the string would count that last
    // bracket, and one that ignored strings would count them all.
    const QByteArray content = "{\"hooks\": {\"Stop\": [{\"hooks\": [{\"type\": \"command\", \"command\": \"say "
        + QByteArray(500, '[') + "\\\" [\"}]}]}, \"deep\": " + QByteArray(inside, '[') + QByteArray(inside, ']') + "}";
    writeHomeFile(QStringLiteral(".claude/settings.json"), content);
    EXPECT_TRUE(service.checkFile().ok());
    EXPECT_TRUE(service.getHooks().contains("Stop"));
}

TEST_F(ClaudeSettingsServiceTest, UnreadableFileIsNeverWritten)
{
    // Creates a folder under the very name of the settings file, which makes reading it impossible
    // whatever the user's rights are.
    QDir().mkpath(settingsPath());
    const auto error = service.setSkillUsageHook(true, QStringLiteral("/h/log-skill-usage.sh"));
    ASSERT_FALSE(error.ok());
    EXPECT_EQ(error.reason().kind, ClaudeSettingsError::Kind::refused) << "a folder is not read at all";
    EXPECT_TRUE(error.reason().message().contains(QStringLiteral("it is a folder, not a regular file")))
        << error.reason().message().toStdString();
    EXPECT_TRUE(QFileInfo(settingsPath()).isDir());
}

TEST_F(ClaudeSettingsServiceTest, WritingThroughALinkedSettingsFileKeepsTheLink)
{
    const QString target = writeHomeFile(QStringLiteral("dotfiles/claude-settings.json"), R"({"model": "opus"})");
    QDir().mkpath(home() + QStringLiteral("/.claude"));
    ASSERT_TRUE(QFile::link(target, settingsPath()));

    ASSERT_TRUE(service.setCodexSyncHook(true, QStringLiteral("/s/sync-skills-to-codex.sh")).ok());
    // Replacing the file by renaming a new one over this path would turn the link into a regular
    // file and leave the target in dotfiles without the hooks, so the service has to write to the
    // target.
    EXPECT_TRUE(QFileInfo(settingsPath()).isSymLink());
    EXPECT_TRUE(readJson(target).contains("hooks"));
    EXPECT_EQ(readJson(target).at("model"), "opus");
}

// Each text is stored, read back through the getters and then run by a real shell. This catches an
// escaping that the getters can undo but the shell reads differently.
TEST_F(ClaudeSettingsServiceTest, NotificationTextsRoundTripAndReachTheProgramsUnchanged)
{
    const QString calls = home() + QStringLiteral("/calls");
    // The shell started below inherits this variable, which names the file the arguments of the
    // started programs are read from afterwards.
    setEnvironment("BRINDLOW_TEST_CALLS", calls.toUtf8());
    const struct {
        QString message;
        std::optional<QString> sound;
    } cases[] = {
        {QStringLiteral("Done"), QStringLiteral("complete")},
        {QStringLiteral("it's \"done\" $HOME `id` \\ ; rm -rf x"), QStringLiteral("bell'; touch pwned; '")},
        {QStringLiteral("Waiting"), QString()},
        {QString(), std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message.toStdString());
        ASSERT_TRUE(service.setNotificationHook(QStringLiteral("Stop"), true, c.message, c.sound).ok());
        // A sound that is present but empty counts as no sound: it reads back as nullopt and no
        // player is expected in the record.
        const bool hasSound = c.sound && !c.sound->isEmpty();
        EXPECT_EQ(service.getNotificationMessage(QStringLiteral("Stop")), c.message);
        EXPECT_EQ(service.getNotificationSound(QStringLiteral("Stop")), hasSound ? c.sound : std::nullopt);

        // Clears the record of the previous case, so that a command that starts nothing cannot
        // pass on old arguments.
        QFile::remove(calls);
        const auto command = QString::fromStdString(
            hooksIn(readJson(settingsPath()), "Stop")[0].at("hooks")[0].at("command").get<std::string>());
        QProcess shell;
        // The touch in the second sound text names a relative path. Running in the home folder
        // makes a broken quote leave its file where the check below looks for it.
        shell.setWorkingDirectory(home());
        shell.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), command});
        ASSERT_TRUE(shell.waitForFinished());
        EXPECT_EQ(shell.exitCode(), 0);
        QStringList expected = {QStringLiteral("notify-send"), QStringLiteral("Claude Code"), c.message};
        if (hasSound)
            expected << QStringLiteral("canberra-gtk-play") << QStringLiteral("-i") << *c.sound;
        QStringList recorded;
        for (const QByteArray& argument : readBytes(calls).split('\0'))
            recorded << QString::fromUtf8(argument);
        // The record ends each argument with a NUL, so the split gives one empty piece too many.
        // With the empty message the pieces are notify-send, Claude Code, "" and "", and dropping
        // one leaves the message itself in place.
        recorded.removeLast();
        EXPECT_EQ(recorded, expected);
        EXPECT_FALSE(QFileInfo::exists(home() + QStringLiteral("/pwned")));
    }
    // Four switches on in a row left a single group: each replaced the one before, even with
    // quotes and semicolons inside the stored text.
    ASSERT_EQ(hooksIn(readJson(settingsPath()), "Stop").size(), 1u);
}

TEST_F(ClaudeSettingsServiceTest, NotificationWithoutTheSoundPlayerStillSucceeds)
{
    const QString bin = home() + QStringLiteral("/bin");
    QDir().mkpath(bin);
    QFile::link(fixturesBinDirectory() + QStringLiteral("/notify-send"), bin + QStringLiteral("/notify-send"));
    // Starts out empty instead of copying the test's own environment, so PATH holds just the
    // folder with the notify-send link and the sound player cannot be found.
    QProcessEnvironment environment;
    environment.insert(QStringLiteral("PATH"), bin);
    QProcess shell;
    shell.setProcessEnvironment(environment);
    shell.start(QStringLiteral("/bin/sh"),
                {QStringLiteral("-c"),
                 ClaudeSettingsService::notificationCommand(QStringLiteral("Done"), QStringLiteral("complete"))});
    ASSERT_TRUE(shell.waitForFinished());
    // An if whose condition fails and that has no else ends with status 0 in the shell, so the
    // missing player does not turn into a failed hook.
    EXPECT_EQ(shell.exitCode(), 0);
    EXPECT_TRUE(shell.readAllStandardError().isEmpty());
}

TEST_F(ClaudeSettingsServiceTest, ScriptCommandRunsAPathWithShellCharacters)
{
    // The folder name holds a dollar sign, double quotes, backquotes and a trailing backslash.
    // These keep a special meaning inside double quotes, so each needs a backslash in the stored
    // command.
    const QString script = writeHomeFile(QStringLiteral("a dir/$x \"q\" `b`\\/sync-skills-to-codex.sh"),
                                         "#!/bin/sh\ntouch \"$HOME/ran\"\n");
    // The stored command is the quoted path alone, with no interpreter in front, so the shell can
    // run the script only if it is executable.
    QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    ASSERT_TRUE(service.setCodexSyncHook(true, script).ok());

    const auto command = QString::fromStdString(
        hooksIn(readJson(settingsPath()), "Stop")[0].at("hooks")[0].at("command").get<std::string>());
    EXPECT_TRUE(command.startsWith(QLatin1Char('"')));
    QProcess shell;
    shell.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), command});
    ASSERT_TRUE(shell.waitForFinished());
    EXPECT_EQ(shell.exitCode(), 0) << shell.readAllStandardError().toStdString();
    EXPECT_TRUE(QFileInfo::exists(home() + QStringLiteral("/ran")));
}

}  // namespace

TEST_F(ClaudeSettingsServiceTest, FamiliesChangedFromTwoThreadsAtOnceAllStay)
{
    // Each family is written from a worker of its own; neither write may put back the other's family
    // as it was before.
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE(round);
        // The state flips each round, so before a round both families hold the opposite of what is
        // being set. A write that restored the other family's old group would show up as the wrong
        // answer below.
        const bool on = round % 2 == 0;
        std::optional<ClaudeSettingsError> skillError;
        std::optional<ClaudeSettingsError> notificationError;
        const auto whyNot = [](const Result<void, ClaudeSettingsError>& changed) {
            return changed.ok() ? std::nullopt : std::optional<ClaudeSettingsError>(changed.reason());
        };
        // Each thread writes an error variable of its own, and the main thread reads them only
        // after both joins, so they need no lock. The service object itself is shared by both
        // threads.
        std::thread skills([&] { skillError = whyNot(service.setSkillUsageHook(on, QStringLiteral("/x/log-skill-usage.sh"))); });
        std::thread notifications([&] {
            notificationError = whyNot(service.setNotificationHook(QStringLiteral("Stop"), on, QStringLiteral("Done"), std::nullopt));
        });
        skills.join();
        notifications.join();
        ASSERT_FALSE(skillError);
        ASSERT_FALSE(notificationError);
        EXPECT_EQ(service.hasSkillUsageHook(), on);
        EXPECT_EQ(service.hasNotificationHook(QStringLiteral("Stop")), on);
    }
}
