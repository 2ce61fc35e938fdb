/*
 * Checks how one chat turn's settings become a process launch, without starting any process. A
 * ChatTurnConfig, a tool path, a memory file path and a PATH value go into ChatCommandLine::build,
 * and the tests inspect the Launch that comes back. Its argument list carries raw values, while
 * its command string carries the same words quoted for a shell. A short prompt travels in an
 * environment variable that both forms refer to, and a long one moves to standard input.
 */
#include "ChatCommandLine.h"

#include <gtest/gtest.h>

namespace {

ChatTurnConfig reviewer()
{
    ChatTurnConfig config;
    config.agentName = QStringLiteral("reviewer");
    config.model = AgentModel::sonnet();
    config.permissionMode = PermissionMode::Plan;
    config.prompt = QStringLiteral("hello");
    return config;
}

// The launch carries this reference instead of the prompt's text. The double quotes are part of
// the value: they make a shell expand the variable to one word, even if the prompt holds spaces or
// quotes.
const QString kPrompt = QStringLiteral("\"$_QUILLMERE_CHAT_PROMPT\"");

}  // namespace

TEST(ChatCommandLineTest, AFirstTurnNamesTheAgentModelModeAndMemoryFileAndEndsWithThePrompt)
{
    const ChatCommandLine::Launch launch =
        ChatCommandLine::build(reviewer(), QStringLiteral("/opt/claude"), QStringLiteral("/run/b/memory.md"), QStringLiteral("/bin"));
    EXPECT_EQ(launch.arguments,
              (QStringList {"-p", "--verbose", "--output-format", "stream-json", "--include-partial-messages", "--agent",
                            "reviewer", "--model", "sonnet", "--permission-mode", "plan", "--append-system-prompt-file",
                            "/run/b/memory.md", "--", kPrompt}));
    EXPECT_EQ(launch.command, QStringLiteral("'/opt/claude' -p --verbose --output-format stream-json --include-partial-messages "
                                             "--agent 'reviewer' --model 'sonnet' --permission-mode plan "
                                             "--append-system-prompt-file '/run/b/memory.md' -- ")
                                  + kPrompt);
    EXPECT_EQ(launch.environment.value(QStringLiteral("_QUILLMERE_CHAT_PROMPT")), QStringLiteral("hello"));
    EXPECT_FALSE(launch.environment.contains(QStringLiteral("_QUILLMERE_APPEND_PROMPT")))
        << "the memory block is in the private file only";
    EXPECT_EQ(launch.environment.value(QStringLiteral("PATH")), QStringLiteral("/bin"));
    EXPECT_EQ(launch.environment.value(QStringLiteral("NO_COLOR")), QStringLiteral("1"));
    EXPECT_EQ(launch.environment.value(QStringLiteral("FORCE_COLOR")), QStringLiteral("0"));
    // The prompt already went into the environment, so a short one must not be sent a second time
    // here.
    EXPECT_TRUE(launch.standardInput.isEmpty());
}

// With resumeId set, the agent, model, permission mode and memory file are dropped, although the
// config and the call still supply them.
TEST(ChatCommandLineTest, AResumedTurnPassesOnlyTheSession)
{
    ChatTurnConfig config = reviewer();
    config.resumeId = QStringLiteral("abc'; rm -rf ~");
    const ChatCommandLine::Launch launch =
        ChatCommandLine::build(config, QStringLiteral("/opt/claude"), QStringLiteral("/run/b/memory.md"), QString());
    EXPECT_EQ(launch.arguments, (QStringList {"-p", "--verbose", "--output-format", "stream-json",
                                              "--include-partial-messages", "--resume", "abc'; rm -rf ~", "--", kPrompt}));
    // A single quote can't appear inside a single-quoted word, so it is written by closing the
    // quote, adding an escaped quote and reopening. The semicolon after abc' therefore stays part
    // of the session argument.
    EXPECT_TRUE(launch.command.contains(QStringLiteral("--resume 'abc'\\''; rm -rf ~'"))) << launch.command.toStdString();
}

TEST(ChatCommandLineTest, AnInheritedModelFollowsTheDefaultModelSetting)
{
    // An empty or "inherit" default gives no flag, claude-opus-4-6 is shortened to opus, and an
    // unrecognised name passes through unchanged.
    const struct {
        const char* defaultModel;
        QStringList expected;
    } cases[] = {
        {"", {}},
        {"inherit", {}},
        {"claude-opus-4-6", {"--model", "opus"}},
        {"my-model; echo", {"--model", "my-model; echo"}},
    };
    for (const auto& entry : cases) {
        ChatTurnConfig config;
        config.defaultModel = QString::fromLatin1(entry.defaultModel);
        const ChatCommandLine::Launch launch = ChatCommandLine::build(config, QStringLiteral("claude"), QString(), QString());
        // indexOf gives -1 when the flag is missing, which becomes an empty list. Otherwise mid
        // takes the flag and its value, so one comparison covers both outcomes.
        const int at = launch.arguments.indexOf(QStringLiteral("--model"));
        const QStringList model = at < 0 ? QStringList() : launch.arguments.mid(at, 2);
        EXPECT_EQ(model, entry.expected) << entry.defaultModel;
    }
    // The loop saw the raw argument; this checks that the same name is quoted in the command
    // string.
    ChatTurnConfig custom;
    custom.defaultModel = QStringLiteral("my-model; echo");
    EXPECT_TRUE(ChatCommandLine::build(custom, QStringLiteral("claude"), QString(), QString())
                    .command.contains(QStringLiteral("--model 'my-model; echo'")));
}

TEST(ChatCommandLineTest, PermissionModesGiveTheToolsFlags)
{
    ChatTurnConfig bypass;
    bypass.permissionMode = PermissionMode::BypassPermissions;
    EXPECT_TRUE(ChatCommandLine::build(bypass, QStringLiteral("claude"), QString(), QString())
                    .arguments.contains(QStringLiteral("--dangerously-skip-permissions")));
    // A config with no mode set must produce neither permission flag.
    ChatTurnConfig plain;
    const QStringList arguments = ChatCommandLine::build(plain, QStringLiteral("claude"), QString(), QString()).arguments;
    EXPECT_FALSE(arguments.contains(QStringLiteral("--permission-mode")));
    EXPECT_FALSE(arguments.contains(QStringLiteral("--dangerously-skip-permissions")));
}

TEST(ChatCommandLineTest, TheToolPathIsOneWordWhateverItHolds)
{
    ChatTurnConfig config;
    const QString command =
        ChatCommandLine::build(config, QStringLiteral("/Users/a b/it's $(x)/claude"), QString(), QString()).command;
    // Inside single quotes the space and $(x) stay literal; only the apostrophe in it's needs the
    // close, escape and reopen sequence.
    EXPECT_TRUE(command.startsWith(QStringLiteral("'/Users/a b/it'\\''s $(x)/claude' -p "))) << command.toStdString();
}

TEST(ChatCommandLineTest, ALongPromptGoesThroughStandardInput)
{
    ChatTurnConfig config;
    // Each x is one byte in UTF-8, so the character count equals the byte count and this prompt is
    // exactly one byte over the limit.
    config.prompt = QString(ChatCommandLine::kMaxEnvironmentPromptBytes + 1, QLatin1Char('x'));
    const ChatCommandLine::Launch launch = ChatCommandLine::build(config, QStringLiteral("claude"), QString(), QString());
    EXPECT_EQ(launch.standardInput, config.prompt.toUtf8());
    // With the prompt on standard input there is no positional argument left for the separator to
    // introduce.
    EXPECT_FALSE(launch.arguments.contains(QStringLiteral("--")));
    EXPECT_FALSE(launch.environment.contains(QStringLiteral("_QUILLMERE_CHAT_PROMPT")));

    // The limit itself still counts as short, which pins the comparison to strictly greater than.
    config.prompt = QString(ChatCommandLine::kMaxEnvironmentPromptBytes, QLatin1Char('x'));
    EXPECT_TRUE(ChatCommandLine::build(config, QStringLiteral("claude"), QString(), QString()).standardInput.isEmpty());
}
