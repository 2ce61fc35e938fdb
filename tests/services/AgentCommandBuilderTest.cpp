/*
 * Checks the argument lists, environment entries and files that AgentCommandBuilder produces for
 * Claude and Codex sessions. The fixture prepares a private folder and a project in a test home, a
 * launch context and the environment expected from it. Tests build a command, compare its
 * arguments in exact order, then follow the names in the arguments to the variables or files that
 * hold the longer texts. A last test passes many combinations through refusal, which checks them
 * against tables of options the tools accept.
 */
#include "AgentCommandBuilder.h"
#include "MessageCapture.h"
#include "QtPrinters.h"
#include "SessionControlPrompt.h"
#include "TempHomeTest.h"
#include "TemporaryAgentsMd.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <sys/stat.h>

#include <algorithm>
#include <memory>

namespace {

const QUuid kSessionId = QUuid::fromString(QStringLiteral("{0f8fad5b-d9cb-469f-a165-70867728950e}"));
// The same id as kSessionId in the form the builder must write: upper case and without braces. It
// appears in environment entries and in the name of the memory server's configuration file.
const QString kSessionText = QStringLiteral("0F8FAD5B-D9CB-469F-A165-70867728950E");
const QString kHelper = QStringLiteral("/opt/brindlow/bin/brindlow");
const QString kSocket = QStringLiteral("/home/u/.local/share/Brindlow/brindlow.sock");
const QString kNode = QStringLiteral("/usr/bin/node");
const QString kScript = QStringLiteral("/opt/brindlow/app-mcp/dist/index.js");
const QString kMemory = QStringLiteral("<agent-memory>\n- likes tests\n</agent-memory>");

// Keeps only the permission bits, so the result compares directly with values such as 0600. A path
// that cannot be examined gives -1, which equals no real mode.
int modeOf(const QString& path)
{
    struct stat status {};
    return ::stat(QFile::encodeName(path).constData(), &status) == 0 ? int(status.st_mode & 0777) : -1;
}

// A file that cannot be opened gives a null text, so comparisons with expected contents fail
// instead of stopping the test.
QString readText(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// The value of NAME in an environment list, or a null text.
QString valueOf(const QStringList& env, const QString& name)
{
    for (const QString& entry : env) {
        // The equals sign is part of the match: without it, a search for BRINDLOW_SESSION would
        // also accept the entry BRINDLOW_SESSION_ID=... and return a wrong piece of it.
        if (entry.startsWith(name + QLatin1Char('=')))
            return entry.mid(name.size() + 1);
    }
    return QString();
}

// What the installed tools' `--help` lists: each option with whether it takes a value and, for some,
// the values it accepts. An argument list passes when every option is one of these with a value it
// accepts, and no stray word is left to be taken for a prompt.
struct ToolOption {
    // All spellings of one option, such as -c and --config. A word must equal one of them exactly,
    // so the joined form --option=value is not recognised.
    QStringList names;
    bool takesValue = false;
    // Empty means that any value passes; otherwise the word after the option must be one of these.
    QStringList choices;
};

// The table is built on the first call and shared afterwards. Flags and options that take a value
// must go in the right group, because refusal skips the next word only for the second kind.
const QList<ToolOption>& claudeOptions()
{
    static const QList<ToolOption> options = [] {
        QList<ToolOption> list;
        for (const char* flag :
             {"--allow-account-switch", "--allow-dangerously-skip-permissions", "--ax-screen-reader", "--bare",
              "--brief", "--chrome", "--continue", "--dangerously-skip-permissions", "--disable-slash-commands",
              "--exclude-dynamic-system-prompt-sections", "--fork-session", "--forward-subagent-text", "--ide",
              "--include-hook-events", "--include-partial-messages", "--no-chrome", "--no-session-persistence",
              "--print", "--replay-user-messages", "--restricted", "--safe-mode", "--strict-mcp-config", "--verbose"})
            list.append({{QLatin1String(flag)}, false, {}});
        // --system-prompt-file and --append-system-prompt-file are named in the help's text on --bare.
        for (const char* option :
             {"--add-dir", "--agent", "--agents", "--allowedTools", "--append-system-prompt",
              "--append-system-prompt-file", "--autocompact", "--betas", "--debug-file", "--disallowedTools",
              "--effort", "--environment", "--fallback-model", "--file", "--json-schema", "--max-budget-usd",
              "--mcp-config", "--model", "--name", "--plugin-dir", "--plugin-url", "--resume", "--session-id",
              "--setting-sources", "--settings", "--system-prompt", "--system-prompt-file", "--tools"})
            list.append({{QLatin1String(option)}, true, {}});
        // "default" is not among the choices, so a builder that wrote the default permission mode
        // out would fail the acceptance test. The builder has to leave the option out for that
        // mode.
        list.append({{"--permission-mode"}, true, {"acceptEdits", "auto", "bypassPermissions", "manual", "dontAsk", "plan"}});
        return list;
    }();
    return options;
}

// Works like the table for Claude, with several options that have a short and a long spelling. The
// modes a session may ask for are limited by the choices of --sandbox and --ask-for-approval.
const QList<ToolOption>& codexOptions()
{
    static const QList<ToolOption> options = [] {
        QList<ToolOption> list;
        for (const char* flag :
             {"--strict-config", "--cloud", "--oss", "--approve-for-me", "--dangerously-bypass-approvals-and-sandbox",
              "--dangerously-bypass-hook-trust", "--worktree", "--search", "--no-alt-screen", "--no-daemon"})
            list.append({{QLatin1String(flag)}, false, {}});
        for (const char* option : {"--enable", "--disable", "--remote", "--remote-auth-token-env", "--env",
                                   "--local-provider", "--add-dir"})
            list.append({{QLatin1String(option)}, true, {}});
        list.append({{"-c", "--config"}, true, {}});
        list.append({{"-i", "--image"}, true, {}});
        list.append({{"-m", "--model"}, true, {}});
        list.append({{"-p", "--profile"}, true, {}});
        list.append({{"-C", "--cd"}, true, {}});
        list.append({{"-s", "--sandbox"}, true, {"read-only", "workspace-write", "danger-full-access"}});
        list.append({{"-a", "--ask-for-approval"}, true, {"on-request", "never"}});
        return list;
    }();
    return options;
}

// Why the tool would refuse `arguments`, or nothing when it accepts them. `codex resume|fork <id>` may
// lead; anything else that is not an option would become the session's first prompt.
std::optional<QString> refusal(CLIProviderType provider, QStringList arguments)
{
    const bool codex = provider == CLIProviderType::Codex;
    if (codex && !arguments.isEmpty() && (arguments.first() == "resume" || arguments.first() == "fork")) {
        // A word starting with a dash cannot be the id: in "resume -C /x" the id is missing, and
        // without this check -C would be swallowed as one.
        if (arguments.size() < 2 || arguments.at(1).startsWith(QLatin1Char('-')))
            return QStringLiteral("no session id after ") + arguments.first();
        // The subcommand and its id are dropped so that the loop below sees options alone. "resume
        // abc-1 -C /p" leaves "-C /p".
        arguments = arguments.mid(2);
    }
    const QList<ToolOption>& options = codex ? codexOptions() : claudeOptions();
    for (int index = 0; index < arguments.size(); ++index) {
        const QString& word = arguments.at(index);
        const auto option = std::find_if(options.begin(), options.end(),
                                         [&word](const ToolOption& candidate) { return candidate.names.contains(word); });
        if (option == options.end())
            return QStringLiteral("unknown argument ") + word;
        if (!option->takesValue)
            continue;
        // Moves on to the value, so the loop does not examine it as an option of its own. For "-a
        // on-failure" the index goes from 0 to 1 and the choices then refuse the value; for a lone
        // "--model" it reaches the list's size and the value is reported missing.
        if (++index >= arguments.size())
            return QStringLiteral("no value after ") + word;
        if (!option->choices.isEmpty() && !option->choices.contains(arguments.at(index)))
            return QStringLiteral("value %1 of %2").arg(arguments.at(index), word);
    }
    return std::nullopt;
}

// Takes the part before the first equals sign, so values that contain one themselves, such as JSON
// or TOML texts, do not disturb the names. Order is kept and is part of what the tests compare.
QStringList namesOf(const QStringList& env)
{
    QStringList names;
    for (const QString& entry : env)
        names << entry.left(entry.indexOf(QLatin1Char('=')));
    return names;
}

}  // namespace

class AgentCommandBuilderTest : public TempHomeTest {
protected:
    void SetUp() override
    {
        // The base class must be set up first, since the paths below are built from home().
        TempHomeTest::SetUp();
        m_privateDirectory = home() + QStringLiteral("/run/Brindlow");
        QDir().mkpath(m_privateDirectory);
        // Limits the private folder to its owner, as the place where the builder puts
        // configuration and prompt files.
        QFile::setPermissions(m_privateDirectory, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        m_project = home() + QStringLiteral("/work/app");
        QDir().mkpath(m_project + QStringLiteral("/.claude/agents"));
    }

    // The two switches stand for an installed helper tool and an installed memory server. With
    // helper false the path stays unset, and hooks, integration text and BRINDLOW_CLI are expected
    // to disappear; with memoryServer false no server is configured even if a database path is
    // given.
    AgentLaunchContext context(bool helper = true, bool memoryServer = true) const
    {
        AgentLaunchContext context;
        if (helper)
            context.helperToolPath = kHelper;
        context.socketPath = kSocket;
        context.path = QStringLiteral("/usr/local/bin:/usr/bin:/bin");
        context.hostEnvironment.insert(QStringLiteral("HOME"), QStringLiteral("/home/u"));
        context.hostEnvironment.insert(QStringLiteral("USER"), QStringLiteral("u"));
        context.hostEnvironment.insert(QStringLiteral("LC_CTYPE"), QStringLiteral("C.UTF-8"));
        context.hostEnvironment.insert(QStringLiteral("SSH_AUTH_SOCK"), QStringLiteral("/run/user/1000/ssh"));
        // This key and BRINDLOW_PROJECT_ROOT are in the host environment but not in
        // baseEnvironment. The comparison of whole lists therefore fails if the builder passes
        // either of them on.
        context.hostEnvironment.insert(QStringLiteral("ANTHROPIC_API_KEY"), QStringLiteral("secret"));
        context.hostEnvironment.insert(QStringLiteral("BRINDLOW_PROJECT_ROOT"), QStringLiteral("/src/brindlow"));
        if (memoryServer) {
            context.memoryServerRuntime = kNode;
            context.memoryServerScript = kScript;
        }
        context.privateDirectory = m_privateDirectory;
        return context;
    }

    // The expected entries are in the builder's order, because tests compare lists and also cut
    // this many entries off the front to look at what a session adds. A change to the builder's
    // base entries has to be made here too.
    QStringList baseEnvironment(bool helper = true) const
    {
        QStringList env {"TERM=xterm-256color", "COLORTERM=truecolor", "LANG=en_US.UTF-8", "USER=u",
                         "LC_CTYPE=C.UTF-8", "HOME=/home/u", "SSH_AUTH_SOCK=/run/user/1000/ssh",
                         "PATH=/usr/local/bin:/usr/bin:/bin", "FORCE_COLOR=1"};
        if (helper)
            env << QStringLiteral("BRINDLOW_CLI=") + kHelper;
        env << QStringLiteral("BRINDLOW_SOCKET=") + kSocket;
        return env;
    }

    // An agent whose file exists in the project, with a description, so the tool finds it by name.
    Agent agentWithFile(const QString& name = QStringLiteral("reviewer")) const
    {
        Agent agent;
        agent.name = name;
        agent.description = QStringLiteral("Reviews code");
        agent.filePath = m_project + QStringLiteral("/.claude/agents/") + name + QStringLiteral(".md");
        // writeHomeFile takes a path relative to the home folder, so the home prefix and its slash
        // are cut off. The file's own name field is "x" for every agent, while the expected
        // arguments use the name in the Agent object.
        writeHomeFile(agent.filePath.mid(home().size() + 1), "---\nname: x\n---\n");
        agent.systemPrompt = QStringLiteral("You review code.");
        agent.tools = QStringList {"Read", "Grep"};
        return agent;
    }

    // The name contains the session id, so each session has a configuration file of its own. Only
    // Claude sessions are expected to create it.
    QString mcpConfigPath() const
    {
        return m_privateDirectory + QStringLiteral("/brindlow-mcp/") + kSessionText + QStringLiteral(".json");
    }

    QString m_privateDirectory;
    QString m_project;
};

TEST_F(AgentCommandBuilderTest, BaseEnvironmentCarriesOnlyWhatTheSessionNeeds)
{
    // The helper switch affects a single entry, BRINDLOW_CLI, and shellSessionEnvironment is
    // expected to match the base list exactly.
    EXPECT_EQ(AgentCommandBuilder(context()).buildEnvironment(), baseEnvironment());
    EXPECT_EQ(AgentCommandBuilder(context(false)).buildEnvironment(), baseEnvironment(false));
    EXPECT_EQ(AgentCommandBuilder(context()).shellSessionEnvironment(), baseEnvironment());
}

TEST_F(AgentCommandBuilderTest, HookSettingsReportEverySixEventsThroughTheHelper)
{
    // Builds the hooks for one preview setting, checks the arguments and the single variable they
    // name, and returns the parsed JSON. Comparing objects rather than texts makes the order of
    // keys irrelevant.
    const auto hooksOf = [this](bool autoPreview) {
        AgentLaunchContext launch = context();
        launch.autoPreviewWrittenFiles = autoPreview;
        QStringList args;
        QStringList env;
        AgentCommandBuilder(launch).appendClaudeSessionHooks(args, env);
        EXPECT_EQ(args, (QStringList {"--settings", "$_BRINDLOW_SETTINGS"}));
        EXPECT_EQ(namesOf(env), QStringList {"_BRINDLOW_SETTINGS"});
        const QString json = valueOf(env, QStringLiteral("_BRINDLOW_SETTINGS"));
        // Indented JSON would contain line feeds and a space after each key's colon. Neither may
        // appear, since the text has to travel as one environment entry.
        EXPECT_FALSE(json.contains(QLatin1Char('\n')) || json.contains(QLatin1String("\": "))) << "compact JSON";
        return QJsonDocument::fromJson(valueOf(env, QStringLiteral("_BRINDLOW_SETTINGS")).toUtf8()).object();
    };
    // The quotes around the variable belong to the command text, so a helper path with spaces
    // stays one word when a shell expands it.
    const QJsonObject statusCommand {{"type", "command"}, {"command", "\"$BRINDLOW_CLI\" status-hook"}, {"timeout", 5}};
    const QJsonObject status {{"hooks", QJsonArray {statusCommand}}};
    const QJsonObject preview {{"matcher", "Write|Edit|MultiEdit"},
                               {"hooks", QJsonArray {QJsonObject {{"type", "command"},
                                                                  {"command", "\"$BRINDLOW_CLI\" preview-hook"},
                                                                  {"timeout", 5}}}}};
    const QJsonObject notification {{"matcher", "permission_prompt|elicitation_dialog|elicitation_url_dialog"},
                                    {"hooks", QJsonArray {statusCommand}}};
    QJsonObject events {{"UserPromptSubmit", QJsonArray {status}}, {"PreToolUse", QJsonArray {status}},
                        {"PostToolUse", QJsonArray {status, preview}}, {"Stop", QJsonArray {status}},
                        {"StopFailure", QJsonArray {status}}, {"Notification", QJsonArray {notification}}};
    EXPECT_EQ(hooksOf(true), (QJsonObject {{"hooks", events}}));
    // Inserting under an existing key replaces its value, so the expected object now has the
    // status hook alone for PostToolUse. The other five events do not depend on the preview
    // setting.
    events.insert(QStringLiteral("PostToolUse"), QJsonArray {status});
    EXPECT_EQ(hooksOf(false), (QJsonObject {{"hooks", events}}));

    QStringList args;
    QStringList env;
    AgentCommandBuilder(context(false)).appendClaudeSessionHooks(args, env);
    EXPECT_TRUE(args.isEmpty() && env.isEmpty()) << "no hooks without the helper tool";
}

TEST_F(AgentCommandBuilderTest, ClaudeAgentUsableByNameGetsEveryPieceInOrder)
{
    Agent agent = agentWithFile();
    agent.model = AgentModel::sonnet();
    agent.permissionMode = PermissionMode::AcceptEdits;
    const SessionCommand command = AgentCommandBuilder(context()).agentSession(
        agent, CLIProviderType::Claude, kMemory, QStringLiteral("/db/memory.db"), kSessionId);

    // Long texts are not placed in the arguments: a word such as $_BRINDLOW_SETTINGS names the
    // environment entry that carries the text. The memory server's configuration is the exception
    // here and is passed as a file path.
    EXPECT_EQ(command.arguments, (QStringList {"--agent", "reviewer", "--model", "sonnet", "--permission-mode", "acceptEdits",
                                               "--settings", "$_BRINDLOW_SETTINGS", "--append-system-prompt",
                                               "$_QUILLMERE_APPEND_PROMPT", "--mcp-config", mcpConfigPath()}));
    // The session's own entries follow the base ones, so the list is split at the base size and
    // the two halves are checked apart.
    EXPECT_EQ(command.environment.mid(0, baseEnvironment().size()), baseEnvironment());
    EXPECT_EQ(namesOf(command.environment.mid(baseEnvironment().size())),
              (QStringList {"_BRINDLOW_SETTINGS", "_QUILLMERE_APPEND_PROMPT", "BRINDLOW_MEMORY_DB_PATH",
                            "BRINDLOW_AGENT_NAME", "BRINDLOW_SESSION_ID"}));
    EXPECT_EQ(valueOf(command.environment, QStringLiteral("_QUILLMERE_APPEND_PROMPT")),
              SessionControlPrompt::text() + QStringLiteral("\n\n---\n\n") + kMemory)
        << "the agent file holds the prompt, so only the integration text and the memory block are appended";
    EXPECT_EQ(valueOf(command.environment, QStringLiteral("BRINDLOW_MEMORY_DB_PATH")), QStringLiteral("/db/memory.db"));
    EXPECT_EQ(valueOf(command.environment, QStringLiteral("BRINDLOW_AGENT_NAME")), QStringLiteral("reviewer"));
    EXPECT_EQ(valueOf(command.environment, QStringLiteral("BRINDLOW_SESSION_ID")), kSessionText);

    const QJsonObject expectedConfig {
        {"mcpServers",
         QJsonObject {{"brindlow-memory",
                       QJsonObject {{"type", "stdio"},
                                    {"command", kNode},
                                    {"args", QJsonArray {kScript}},
                                    {"env", QJsonObject {{"BRINDLOW_AGENT_NAME", "reviewer"},
                                                         {"BRINDLOW_SESSION_ID", kSessionText},
                                                         {"BRINDLOW_MEMORY_DB_PATH", "/db/memory.db"}}}}}}}};
    EXPECT_EQ(QJsonDocument::fromJson(readText(mcpConfigPath()).toUtf8()).object(), expectedConfig);
    // The configuration may be read and written by its owner alone, and its folder may be entered
    // by the owner alone.
    EXPECT_EQ(modeOf(mcpConfigPath()), 0600);
    EXPECT_EQ(modeOf(m_privateDirectory + QStringLiteral("/brindlow-mcp")), 0700);
}

TEST_F(AgentCommandBuilderTest, ClaudeAgentNotUsableByNameGetsToolsAndPromptInline)
{
    auto capture = std::make_unique<MessageCapture>();
    // The two agents fail discovery for different reasons: this one has a file but no description,
    // while "ghost" below has a description but no file. Both must end up with their settings
    // passed inline.
    Agent noDescription = agentWithFile(QStringLiteral("helper"));
    noDescription.description.clear();
    noDescription.disallowedTools = QStringList {"Bash", "Write"};
    QStringList env;
    const QStringList args = AgentCommandBuilder(context(true, false))
                                 .buildClaudeAgentArgs(noDescription, AgentModel::inherit(), kMemory, env);

    Agent noFile = agentWithFile(QStringLiteral("ghost"));
    // The helper has just written this file, so removing it leaves an agent whose path points at
    // nothing.
    QFile::remove(noFile.filePath);
    noFile.tools.clear();
    noFile.systemPrompt.clear();
    QStringList envWithoutFile;
    const QStringList argsWithoutFile = AgentCommandBuilder(context(false, false))
                                            .buildClaudeAgentArgs(noFile, AgentModel::inherit(), std::nullopt, envWithoutFile);

    // The messages are copied out first, because the capture object is gone after the reset.
    const QStringList messages = capture->messages();
    capture.reset();

    EXPECT_EQ(args, (QStringList {"--allowedTools", "Read,Grep", "--disallowedTools", "Bash,Write", "--settings",
                                  "$_BRINDLOW_SETTINGS", "--append-system-prompt", "$_QUILLMERE_APPEND_PROMPT"}));
    // The prompt has three parts in fixed order: integration text, the agent's own prompt, memory
    // block. The middle part is present because a tool that cannot find the agent would not learn
    // its prompt in another way.
    EXPECT_EQ(valueOf(env, QStringLiteral("_QUILLMERE_APPEND_PROMPT")),
              SessionControlPrompt::text() + QStringLiteral("\n\n---\n\nYou review code.\n\n---\n\n") + kMemory);
    EXPECT_TRUE(argsWithoutFile.isEmpty()) << "no tools, no prompt, no helper: nothing to pass";
    EXPECT_TRUE(envWithoutFile.isEmpty());
    EXPECT_EQ(messages, (QStringList {
                            "[AgentProcessManager] Agent 'helper' not discoverable via --agent (description empty: "
                            "true, file exists: true); falling back to inline system prompt injection",
                            "[AgentProcessManager] Agent 'ghost' not discoverable via --agent (description empty: "
                            "false, file exists: false); falling back to inline system prompt injection"}));
}

TEST_F(AgentCommandBuilderTest, EveryPermissionModeAndModelForBothTools)
{
    struct Case {
        PermissionMode mode;
        AgentModel model;
        QStringList claude;
        QStringList codex;
    };
    // Default adds no permission option for Claude, and inherit adds no model option for either
    // tool. For Codex, haiku becomes gpt-5.4-mini, sonnet and opus both become gpt-5.4, and a
    // custom name goes through with its quotes unchanged. Plan becomes a read-only sandbox without
    // an approval option.
    const Case cases[] = {
        {PermissionMode::Default, AgentModel::inherit(), {}, {"--sandbox", "workspace-write", "-a", "on-request"}},
        {PermissionMode::AcceptEdits, AgentModel::haiku(), {"--model", "haiku", "--permission-mode", "acceptEdits"},
         {"-m", "gpt-5.4-mini", "--sandbox", "workspace-write", "-a", "on-request"}},
        {PermissionMode::DontAsk, AgentModel::sonnet(), {"--model", "sonnet", "--permission-mode", "dontAsk"},
         {"-m", "gpt-5.4", "--sandbox", "workspace-write", "--ask-for-approval", "never"}},
        {PermissionMode::BypassPermissions, AgentModel::opus(), {"--model", "opus", "--dangerously-skip-permissions"},
         {"-m", "gpt-5.4", "--dangerously-bypass-approvals-and-sandbox"}},
        {PermissionMode::Plan, AgentModel::custom(QStringLiteral("claude-x \"beta\"")),
         {"--model", "claude-x \"beta\"", "--permission-mode", "plan"},
         {"-m", "claude-x \"beta\"", "--sandbox", "read-only"}},
    };
    const AgentCommandBuilder builder(context(false, false));
    for (const Case& testCase : cases) {
        Agent agent = agentWithFile();
        agent.model = testCase.model;
        agent.permissionMode = testCase.mode;
        // With no prompt, no memory and no helper, the lists hold only what the mode, the model
        // and the agent's location produce, so each row of the table can be compared in full.
        agent.systemPrompt.clear();
        EXPECT_EQ(builder.agentSession(agent, CLIProviderType::Claude, std::nullopt, std::nullopt, kSessionId).arguments,
                  (QStringList {"--agent", "reviewer"} + testCase.claude))
            << toRaw(testCase.mode).toStdString();
        // The agent has no working folder set by the test, yet -C names the project: the folder
        // above .claude/agents serves as the session's directory.
        EXPECT_EQ(builder.agentSession(agent, CLIProviderType::Codex, std::nullopt, std::nullopt, kSessionId).arguments,
                  (testCase.codex + QStringList {"-C", m_project}))
            << toRaw(testCase.mode).toStdString();
    }
}

TEST_F(AgentCommandBuilderTest, InheritTakesTheDefaultModelSettingWhenItNamesOne)
{
    const struct {
        QString setting;
        AgentModel expected;
    } cases[] = {
        {QStringLiteral("inherit"), AgentModel::inherit()},
        {QString(), AgentModel::inherit()},
        {QStringLiteral("sonnet"), AgentModel::sonnet()},
        {QStringLiteral("claude-opus-4-6"), AgentModel::opus()},
        {QStringLiteral("my-model"), AgentModel::custom(QStringLiteral("my-model"))},
    };
    for (const auto& testCase : cases) {
        AgentLaunchContext launch = context(false, false);
        launch.defaultModel = testCase.setting;
        const AgentCommandBuilder builder(launch);
        EXPECT_EQ(builder.effectiveModel(AgentModel::inherit()), testCase.expected) << testCase.setting.toStdString();
        // A model chosen by the agent wins over the setting in every row.
        EXPECT_EQ(builder.effectiveModel(AgentModel::haiku()), AgentModel::haiku());
    }
    AgentLaunchContext launch = context(false, false);
    launch.defaultModel = QStringLiteral("sonnet");
    Agent agent = agentWithFile();
    // The setting is applied before the name is translated for Codex: inherit becomes sonnet, and
    // sonnet becomes gpt-5.4.
    EXPECT_EQ(AgentCommandBuilder(launch)
                  .agentSession(agent, CLIProviderType::Codex, std::nullopt, std::nullopt, kSessionId)
                  .arguments.mid(0, 2),
              (QStringList {"-m", "gpt-5.4"}));
}

TEST_F(AgentCommandBuilderTest, CodexAgentGetsInstructionsMemoryServerAndItsPromptInAgentsMd)
{
    Agent agent = agentWithFile();
    agent.model = AgentModel::opus();
    // The quotes and the backslash test the escaping in the -c values, where a quote becomes \"
    // and a backslash becomes \\. The environment entry checked further down must carry the same
    // path unescaped.
    const QString dbPath = QStringLiteral("/data/my \"odd\" memory\\db.sqlite");
    const SessionCommand command =
        AgentCommandBuilder(context()).agentSession(agent, CLIProviderType::Codex, kMemory, dbPath, kSessionId);

    // Each setting is its own pair of -c and key=value. The instructions are named through a
    // variable, whereas the memory server's settings stand in the arguments as TOML strings and an
    // array.
    EXPECT_EQ(command.arguments,
              (QStringList {"-m", "gpt-5.4", "--sandbox", "workspace-write", "-a", "on-request", "-C", m_project, "-c",
                            "$_BRINDLOW_CODEX_INSTRUCTIONS", "-c",
                            "mcp_servers.brindlow-memory.command=\"/usr/bin/node\"", "-c",
                            "mcp_servers.brindlow-memory.args=[\"/opt/brindlow/app-mcp/dist/index.js\"]", "-c",
                            "mcp_servers.brindlow-memory.env.BRINDLOW_AGENT_NAME=\"reviewer\"", "-c",
                            "mcp_servers.brindlow-memory.env.BRINDLOW_SESSION_ID=\"" + kSessionText + "\"", "-c",
                            "mcp_servers.brindlow-memory.env.BRINDLOW_MEMORY_DB_PATH=\"/data/my \\\"odd\\\" "
                            "memory\\\\db.sqlite\""}));
    EXPECT_EQ(namesOf(command.environment.mid(baseEnvironment().size())),
              (QStringList {"_BRINDLOW_CODEX_INSTRUCTIONS", "BRINDLOW_MEMORY_DB_PATH", "BRINDLOW_AGENT_NAME",
                            "BRINDLOW_SESSION_ID"}));
    EXPECT_EQ(valueOf(command.environment, QStringLiteral("_BRINDLOW_CODEX_INSTRUCTIONS")),
              QStringLiteral("developer_instructions=") + SessionControlPrompt::tomlBasicString(SessionControlPrompt::text()));
    EXPECT_EQ(valueOf(command.environment, QStringLiteral("BRINDLOW_MEMORY_DB_PATH")), dbPath);
    // Codex gets the agent's prompt and the memory block through AGENTS.md in the project. The
    // marker is the first line, the separator stands between the two texts, and one line feed ends
    // the file.
    EXPECT_EQ(readText(m_project + QStringLiteral("/AGENTS.md")),
              TemporaryAgentsMd::marker() + QStringLiteral("\nYou review code.\n\n---\n\n") + kMemory + QLatin1Char('\n'));
    EXPECT_FALSE(QFile::exists(mcpConfigPath())) << "codex is configured on its command line only";
}

TEST_F(AgentCommandBuilderTest, WithoutHelperToolOrMemoryServerOnlyTheMemoryBlockIsPassed)
{
    const AgentCommandBuilder builder(context(false, false));
    const Agent agent = agentWithFile();

    const SessionCommand claude = builder.agentSession(agent, CLIProviderType::Claude, kMemory, std::nullopt, kSessionId);
    EXPECT_EQ(claude.arguments, (QStringList {"--agent", "reviewer", "--append-system-prompt", "$_QUILLMERE_APPEND_PROMPT"}));
    // With neither helper nor agent prompt to add, the memory block stands alone and no separator
    // comes before it.
    EXPECT_EQ(valueOf(claude.environment, QStringLiteral("_QUILLMERE_APPEND_PROMPT")), kMemory);
    EXPECT_EQ(claude.environment.mid(baseEnvironment(false).size()),
              (QStringList {"_QUILLMERE_APPEND_PROMPT=" + kMemory, "BRINDLOW_AGENT_NAME=reviewer",
                            "BRINDLOW_SESSION_ID=" + kSessionText}));

    const SessionCommand plain = builder.agentSession(agent, CLIProviderType::Claude, std::nullopt, std::nullopt, kSessionId);
    EXPECT_EQ(plain.arguments, (QStringList {"--agent", "reviewer"}));

    Agent silent = agent;
    silent.systemPrompt.clear();
    // The memory here is a present but empty text, not an absent one, and must count as nothing:
    // together with the cleared prompt it leaves no content for AGENTS.md.
    const SessionCommand codex = builder.agentSession(silent, CLIProviderType::Codex, QString(), std::nullopt, kSessionId);
    EXPECT_EQ(codex.arguments, (QStringList {"--sandbox", "workspace-write", "-a", "on-request", "-C", m_project}));
    EXPECT_FALSE(QFile::exists(m_project + QStringLiteral("/AGENTS.md"))) << "an empty prompt writes no AGENTS.md";
    EXPECT_FALSE(QDir(m_privateDirectory + QStringLiteral("/brindlow-mcp")).exists());
}

TEST_F(AgentCommandBuilderTest, ResumeAndForkForBothToolsWithAndWithoutAgent)
{
    Agent bypassing = agentWithFile();
    bypassing.permissionMode = PermissionMode::BypassPermissions;
    Agent careful = agentWithFile();
    careful.permissionMode = PermissionMode::AcceptEdits;
    const AgentCommandBuilder builder(context(true, false));
    using C = AgentCommandBuilder::Continuation;
    struct Case {
        C continuation;
        std::optional<Agent> agent;
        CLIProviderType provider;
        QStringList expected;
    };
    // The part shared by all Claude rows. The helper is available and the memory server is not, so
    // hooks and appended prompt are expected but no --mcp-config.
    const QStringList claudeTail {"--settings", "$_BRINDLOW_SETTINGS", "--append-system-prompt", "$_QUILLMERE_APPEND_PROMPT"};
    const QStringList codexTail {"-c", "$_BRINDLOW_CODEX_INSTRUCTIONS"};
    // A continued session takes over only the bypass mode from its agent: the careful agent's
    // acceptEdits adds no option for either tool, and neither --agent nor a model appears. Forking
    // is an extra flag after --resume for Claude but a subcommand of its own for Codex.
    const Case cases[] = {
        {C::Resume, bypassing, CLIProviderType::Claude,
         QStringList {"--resume", "abc-1", "--dangerously-skip-permissions"} + claudeTail},
        {C::Resume, careful, CLIProviderType::Claude, QStringList {"--resume", "abc-1"} + claudeTail},
        {C::Fork, std::nullopt, CLIProviderType::Claude, QStringList {"--resume", "abc-1", "--fork-session"} + claudeTail},
        {C::Fork, bypassing, CLIProviderType::Claude,
         QStringList {"--resume", "abc-1", "--fork-session", "--dangerously-skip-permissions"} + claudeTail},
        {C::Resume, bypassing, CLIProviderType::Codex,
         QStringList {"resume", "abc-1", "-C", m_project, "--dangerously-bypass-approvals-and-sandbox"} + codexTail},
        {C::Resume, careful, CLIProviderType::Codex, QStringList {"resume", "abc-1", "-C", m_project} + codexTail},
        {C::Fork, std::nullopt, CLIProviderType::Codex, QStringList {"fork", "abc-1", "-C", m_project} + codexTail},
    };
    for (const Case& testCase : cases) {
        const SessionCommand command = builder.continuedSession(testCase.continuation, testCase.agent, testCase.provider,
                                                                QStringLiteral("abc-1"), kMemory, m_project,
                                                                std::nullopt, kSessionId);
        EXPECT_EQ(command.arguments, testCase.expected);
        // A session without an agent goes by the name "main", so its memory entries have an owner
        // too.
        EXPECT_EQ(valueOf(command.environment, QStringLiteral("BRINDLOW_AGENT_NAME")),
                  testCase.agent ? QStringLiteral("reviewer") : QStringLiteral("main"));
        EXPECT_EQ(command.environment.last(), QStringLiteral("BRINDLOW_SESSION_ID=") + kSessionText);
    }
    // The agent's prompt "You review code." must not be in the text, although two of the Codex
    // rows were started with an agent.
    EXPECT_EQ(readText(m_project + QStringLiteral("/AGENTS.md")),
              TemporaryAgentsMd::marker() + QLatin1Char('\n') + kMemory + QLatin1Char('\n'))
        << "a continued codex session gets the memory block only";

    const SessionCommand withoutDirectory = builder.continuedSession(C::Resume, std::nullopt, CLIProviderType::Codex,
                                                                     QStringLiteral("x"), std::nullopt, QString(),
                                                                     std::nullopt, kSessionId);
    // An empty directory drops -C altogether instead of passing an empty value after it.
    EXPECT_EQ(withoutDirectory.arguments, (QStringList {"resume", "x"} + codexTail));
}

TEST_F(AgentCommandBuilderTest, ContinuedSessionsWithoutAgentRegisterTheMemoryServerAsMain)
{
    const AgentCommandBuilder builder(context());
    const SessionCommand command =
        builder.continuedSession(AgentCommandBuilder::Continuation::Fork, std::nullopt, CLIProviderType::Claude,
                                 QStringLiteral("abc"), std::nullopt, m_project, QStringLiteral("/db"), kSessionId);
    // The configuration pair comes last, so the final two arguments are enough to check it. The
    // memory database path is what turns the server on here, as the context has both runtime and
    // script.
    EXPECT_EQ(command.arguments.mid(command.arguments.size() - 2), (QStringList {"--mcp-config", mcpConfigPath()}));
    EXPECT_TRUE(readText(mcpConfigPath()).contains(QStringLiteral("\"BRINDLOW_AGENT_NAME\":\"main\"")));
}

TEST_F(AgentCommandBuilderTest, StandaloneCreationAndManualSessions)
{
    AgentLaunchContext launch = context();
    launch.defaultModel = QStringLiteral("haiku");
    const AgentCommandBuilder builder(launch);

    // The inherited model takes the default setting, so --model haiku is expected. A standalone
    // session replaces the system prompt with --system-prompt, where agent sessions append to it.
    const SessionCommand claude = builder.standaloneSession(AgentModel::inherit(), PermissionMode::Plan, m_project,
                                                            QStringLiteral("Be brief."), CLIProviderType::Claude, kSessionId);
    EXPECT_EQ(claude.arguments, (QStringList {"--model", "haiku", "--permission-mode", "plan", "--settings",
                                              "$_BRINDLOW_SETTINGS", "--system-prompt", "$_QUILLMERE_SYSTEM_PROMPT"}));
    // The session id comes before the hook settings here, whereas agent sessions put it last.
    EXPECT_EQ(namesOf(claude.environment.mid(baseEnvironment().size())),
              (QStringList {"BRINDLOW_SESSION_ID", "_BRINDLOW_SETTINGS", "_QUILLMERE_SYSTEM_PROMPT"}));
    EXPECT_EQ(valueOf(claude.environment, QStringLiteral("_QUILLMERE_SYSTEM_PROMPT")), QStringLiteral("Be brief."));

    const SessionCommand noPrompt = builder.standaloneSession(AgentModel::opus(), PermissionMode::Default, QString(),
                                                              QString(), CLIProviderType::Claude, kSessionId);
    // An empty prompt leaves out both the option and its variable, and an explicit opus is not
    // replaced by the haiku default.
    EXPECT_EQ(noPrompt.arguments, (QStringList {"--model", "opus", "--settings", "$_BRINDLOW_SETTINGS"}));

    const SessionCommand codex = builder.standaloneSession(AgentModel::sonnet(), PermissionMode::Default, m_project,
                                                           QStringLiteral("Be brief."), CLIProviderType::Codex, kSessionId);
    EXPECT_EQ(codex.arguments,
              (QStringList {"-m", "gpt-5.4", "--sandbox", "workspace-write", "-a", "on-request", "-C", m_project}));
    // Although the helper is available, a standalone Codex session gets no instructions variable.
    // Its prompt goes into AGENTS.md instead, as the next check shows.
    EXPECT_EQ(codex.environment, (baseEnvironment() + QStringList {"BRINDLOW_SESSION_ID=" + kSessionText}));
    EXPECT_EQ(readText(m_project + QStringLiteral("/AGENTS.md")),
              TemporaryAgentsMd::marker() + QStringLiteral("\nBe brief.\n"));

    const SessionCommand creation = builder.creationSession(QStringLiteral("Create an agent in /x."));
    // Creation uses opus even though the default setting is haiku, and it gets neither hooks nor a
    // session id.
    EXPECT_EQ(creation.arguments, (QStringList {"--model", "opus", "--system-prompt", "$_QUILLMERE_SYSTEM_PROMPT"}));
    EXPECT_EQ(creation.environment, (baseEnvironment() + QStringList {"_QUILLMERE_SYSTEM_PROMPT=Create an agent in /x."}));

    EXPECT_EQ(builder.manualSessionEnvironment(kSessionId),
              (baseEnvironment() + QStringList {"BRINDLOW_SESSION_ID=" + kSessionText,
                                                "BRINDLOW_SESSION_PROMPT=" + SessionControlPrompt::text()}));
    // The session prompt describes what the helper offers, so it is expected to vanish together
    // with the helper while the session id stays.
    EXPECT_EQ(AgentCommandBuilder(context(false)).manualSessionEnvironment(kSessionId),
              (baseEnvironment(false) + QStringList {"BRINDLOW_SESSION_ID=" + kSessionText}));
}

TEST_F(AgentCommandBuilderTest, APromptTooLongForOneEnvironmentEntryGoesThroughAPrivateFile)
{
    // Linux limits one argument or environment string to 131072 bytes with 4 KiB pages. The 140000
    // characters are one byte each and exceed that, so a launch with this text in a variable would
    // fail.
    const QString longMemory = QStringLiteral("<agent-memory>\n") + QString(140000, QLatin1Char('m'))
        + QStringLiteral("\n</agent-memory>");
    const AgentCommandBuilder builder(context(false, false));
    const SessionCommand command =
        builder.agentSession(agentWithFile(), CLIProviderType::Claude, longMemory, std::nullopt, kSessionId);
    ASSERT_EQ(command.arguments.size(), 4);
    // The option itself changes to its -file form, and the last argument is a path instead of a
    // variable's name.
    EXPECT_EQ(command.arguments.mid(0, 3), (QStringList {"--agent", "reviewer", "--append-system-prompt-file"}));
    const QString file = command.arguments.last();
    EXPECT_TRUE(file.startsWith(m_privateDirectory + QLatin1Char('/')));
    EXPECT_EQ(readText(file), longMemory) << "never cut";
    EXPECT_EQ(modeOf(file), 0600);
    // A null result means that the entry is absent, not merely empty, so the long text is not also
    // sent through the environment.
    EXPECT_TRUE(valueOf(command.environment, QStringLiteral("_QUILLMERE_APPEND_PROMPT")).isNull());
}

TEST_F(AgentCommandBuilderTest, NoPrivateFolderMeansNoMemoryServerRatherThanASharedOne)
{
    AgentLaunchContext launch = context();
    launch.privateDirectory.clear();
    // Claude needs a configuration file, and without a private folder there is no place for it, so
    // the arguments are left out altogether.
    EXPECT_TRUE(AgentCommandBuilder(launch)
                    .buildMcpConfigArgs(QStringLiteral("/db"), QStringLiteral("a"), kSessionId, CLIProviderType::Claude)
                    .isEmpty());
    // Codex takes its settings on the command line and needs no folder. The ten words are five
    // pairs of -c and a setting: command, args and three environment values.
    EXPECT_EQ(AgentCommandBuilder(launch)
                  .buildMcpConfigArgs(QStringLiteral("/db"), QStringLiteral("a"), kSessionId, CLIProviderType::Codex)
                  .size(),
              10);
}

TEST_F(AgentCommandBuilderTest, TheToolFindsAProjectAgentOnlyFromItsProjectAndAUserAgentAnywhere)
{
    Agent project;
    project.scope = AgentScope::Project;
    project.filePath = QStringLiteral("/work/app/.claude/agents/reviewer.md");
    Agent user = project;
    user.scope = AgentScope::User;
    user.filePath = QStringLiteral("/home/u/.claude/agents/reviewer.md");
    // The working directory is compared as a cleaned path and by whole folder names.
    // "/work/app/src/../tests" is inside the project, "/work/app/.." is "/work" and so outside,
    // and "/work/application" is outside even though its text starts with "/work/app". An empty
    // directory finds no project agent.
    const struct {
        const Agent& agent;
        const char* workingDirectory;
        bool found;
    } cases[] = {
        {project, "/work/app", true},
        {project, "/work/app/", true},
        {project, "/work/app/src/deep", true},
        {project, "/work/app/src/../tests", true},
        {project, "/work/app/.claude", true},
        {project, "/work/application", false},
        {project, "/work", false},
        {project, "/work/app/..", false},
        {project, "/", false},
        {project, "/tmp/elsewhere", false},
        {project, "", false},
        {user, "/home/u", true},
        {user, "/tmp/elsewhere", true},
        {user, "/work/app", true},
    };
    for (const auto& testCase : cases) {
        EXPECT_EQ(AgentCommandBuilder::toolFindsAgentFile(testCase.agent, QLatin1String(testCase.workingDirectory)),
                  testCase.found)
            << toRaw(testCase.agent.scope).toStdString() << " in " << testCase.workingDirectory;
    }
}

TEST_F(AgentCommandBuilderTest, AProjectAgentStartedOutsideItsProjectBringsItsOwnDefinition)
{
    auto capture = std::make_unique<MessageCapture>();
    Agent agent = agentWithFile();
    // The file still exists and has a description, so the place the session starts in is the sole
    // reason why the agent cannot be found by name.
    agent.localDirectory = home() + QStringLiteral("/elsewhere");
    agent.model = AgentModel::sonnet();
    agent.permissionMode = PermissionMode::Plan;
    agent.disallowedTools = QStringList {"Bash", "Write"};
    const SessionCommand command = AgentCommandBuilder(context()).agentSession(
        agent, CLIProviderType::Claude, kMemory, QStringLiteral("/db/memory.db"), kSessionId);

    const QStringList messages = capture->messages();
    capture.reset();

    // The definition comes first and --agent then selects it by name. The forbidden tools have an
    // option of their own, since the definition compared below does not contain them.
    EXPECT_EQ(command.arguments,
              (QStringList {"--agents", "$_BRINDLOW_AGENTS", "--disallowedTools", "Bash,Write", "--agent", "reviewer",
                            "--model", "sonnet", "--permission-mode", "plan", "--settings", "$_BRINDLOW_SETTINGS",
                            "--append-system-prompt", "$_QUILLMERE_APPEND_PROMPT", "--mcp-config", mcpConfigPath()}));
    EXPECT_EQ(namesOf(command.environment.mid(baseEnvironment().size())),
              (QStringList {"_BRINDLOW_AGENTS", "_BRINDLOW_SETTINGS", "_QUILLMERE_APPEND_PROMPT",
                            "BRINDLOW_MEMORY_DB_PATH", "BRINDLOW_AGENT_NAME", "BRINDLOW_SESSION_ID"}));
    const QJsonObject definition {{"description", "Reviews code"},
                                  {"prompt", "You review code."},
                                  {"tools", QJsonArray {"Read", "Grep"}},
                                  {"model", "sonnet"}};
    // The definition is keyed by the agent's name, which must be the same word that follows
    // --agent.
    EXPECT_EQ(QJsonDocument::fromJson(valueOf(command.environment, QStringLiteral("_BRINDLOW_AGENTS")).toUtf8()).object(),
              (QJsonObject {{"reviewer", definition}}));
    EXPECT_EQ(valueOf(command.environment, QStringLiteral("_QUILLMERE_APPEND_PROMPT")),
              SessionControlPrompt::text() + QStringLiteral("\n\n---\n\n") + kMemory)
        << "the definition carries the prompt, so it is not appended a second time";
    EXPECT_EQ(messages, QStringList {"[AgentProcessManager] Agent 'reviewer' is not visible from " + agent.localDirectory
                                     + "; its definition is passed with --agents"});

    // Without tools of its own or a model, the definition names neither.
    Agent plain = agentWithFile(QStringLiteral("plain"));
    plain.localDirectory = QStringLiteral("/tmp");
    plain.tools.clear();
    QStringList env;
    EXPECT_EQ(AgentCommandBuilder(context(false, false)).buildClaudeAgentArgs(plain, AgentModel::inherit(), std::nullopt, env),
              (QStringList {"--agents", "$_BRINDLOW_AGENTS", "--agent", "plain"}));
    // The entry is compared as text here, which also fixes the order of the keys. Tools and model
    // are left out entirely instead of being written as empty values.
    EXPECT_EQ(env, QStringList {R"(_BRINDLOW_AGENTS={"plain":{"description":"Reviews code","prompt":"You review code."}})"});

    // A user agent and a project agent in a folder of its project are found by name.
    Agent user = agentWithFile(QStringLiteral("mine"));
    user.scope = AgentScope::User;
    user.localDirectory = QStringLiteral("/tmp");
    Agent inside = agentWithFile(QStringLiteral("inside"));
    inside.localDirectory = m_project + QStringLiteral("/src");
    // The user agent starts far from its file and the other one in a folder below its project.
    // Neither needs a definition, so the environment list stays empty.
    for (const Agent& found : {user, inside}) {
        QStringList foundEnv;
        EXPECT_EQ(AgentCommandBuilder(context(false, false)).buildClaudeAgentArgs(found, AgentModel::inherit(), std::nullopt, foundEnv),
                  (QStringList {"--agent", found.name}));
        EXPECT_TRUE(foundEnv.isEmpty());
    }
}

TEST_F(AgentCommandBuilderTest, ADefinitionTooLongForTheEnvironmentFallsBackToTheInlinePrompt)
{
    Agent agent = agentWithFile();
    agent.localDirectory = QStringLiteral("/tmp");
    // The prompt is part of the definition, so the definition exceeds the size of one environment
    // entry as well.
    agent.systemPrompt = QString(140000, QLatin1Char('p'));
    const SessionCommand command =
        AgentCommandBuilder(context(false, false)).agentSession(agent, CLIProviderType::Claude, std::nullopt, std::nullopt, kSessionId);
    ASSERT_EQ(command.arguments.size(), 4);
    // The fallback is the same as for an agent that cannot be found: tools and prompt are passed
    // one by one, without --agent. The prompt alone is still too long for a variable and therefore
    // goes through a file.
    EXPECT_EQ(command.arguments.mid(0, 3), (QStringList {"--allowedTools", "Read,Grep", "--append-system-prompt-file"}));
    EXPECT_EQ(readText(command.arguments.last()), agent.systemPrompt);
    EXPECT_TRUE(valueOf(command.environment, QStringLiteral("_BRINDLOW_AGENTS")).isNull());
}

TEST_F(AgentCommandBuilderTest, EveryArgumentListIsOneTodaysToolsAccept)
{
    const AgentCommandBuilder builder(context());
    using C = AgentCommandBuilder::Continuation;
    // Long enough to make the builder choose the file forms of the prompt options, so those
    // options are checked against the tables too.
    const QString longPrompt(140000, QLatin1Char('x'));
    struct Built {
        QString label;
        CLIProviderType provider;
        QStringList arguments;
    };
    QList<Built> built;
    for (const CLIProviderType provider : {CLIProviderType::Claude, CLIProviderType::Codex}) {
        const QString tool = provider == CLIProviderType::Codex ? QStringLiteral("codex ") : QStringLiteral("claude ");
        // Going through allCases means that a mode returned there later is tested without a change
        // here.
        for (const PermissionMode mode : allCases<PermissionMode>()) {
            const QString label = tool + toRaw(mode);
            // Every combination of tool, mode and model adds nine lists: three agent sessions, two
            // standalone ones and two for each of the two continuations.
            for (const AgentModel& model : {AgentModel::inherit(), AgentModel::opus(), AgentModel::custom("my-model")}) {
                Agent byName = agentWithFile();
                byName.permissionMode = mode;
                byName.model = model;
                byName.disallowedTools = QStringList {"Bash"};
                // The three agents take the three ways to reach Claude: byName is found through
                // its file, outside starts in another folder and brings its definition, and
                // inlined has no description and gets its prompt passed directly.
                Agent outside = byName;
                outside.localDirectory = makeHomeFolder(QStringLiteral("elsewhere"));
                Agent inlined = byName;
                inlined.description.clear();
                for (const Agent& agent : {byName, outside, inlined})
                    built.append({label + " agent", provider,
                                  builder.agentSession(agent, provider, kMemory, QStringLiteral("/db"), kSessionId).arguments});
                built.append({label + " standalone", provider,
                              builder.standaloneSession(model, mode, m_project, QStringLiteral("Be brief."), provider, kSessionId).arguments});
                built.append({label + " standalone, long prompt", provider,
                              builder.standaloneSession(model, mode, m_project, longPrompt, provider, kSessionId).arguments});
                for (const C continuation : {C::Resume, C::Fork}) {
                    built.append({label + " continued", provider,
                                  builder.continuedSession(continuation, byName, provider, QStringLiteral("abc-1"), kMemory,
                                                           m_project, QStringLiteral("/db"), kSessionId).arguments});
                    built.append({label + " continued without agent", provider,
                                  builder.continuedSession(continuation, std::nullopt, provider, QStringLiteral("abc-1"),
                                                           longPrompt, QString(), std::nullopt, kSessionId).arguments});
                }
            }
        }
    }
    built.append({"creation", CLIProviderType::Claude, builder.creationSession(QStringLiteral("Create.")).arguments});
    built.append({"creation, long prompt", CLIProviderType::Claude, builder.creationSession(longPrompt).arguments});

    for (const Built& command : built) {
        // The label and the first 300 characters of the arguments are printed on failure, as the
        // combinations cannot be told apart by line.
        const std::optional<QString> why = refusal(command.provider, command.arguments);
        EXPECT_FALSE(why) << command.label.toStdString() << ": " << why.value_or(QString()).toStdString() << " in "
                          << command.arguments.join(QLatin1Char(' ')).left(300).toStdString();
    }
    // The checker itself refuses what today's tools refuse.
    EXPECT_TRUE(refusal(CLIProviderType::Codex, {"--full-auto"}));
    // These calls guard against a checker that accepts everything, which would let the loop above
    // pass without testing anything.
    EXPECT_TRUE(refusal(CLIProviderType::Codex, {"--yolo"}));
    EXPECT_TRUE(refusal(CLIProviderType::Codex, {"-a", "on-failure"}));
    EXPECT_TRUE(refusal(CLIProviderType::Codex, {"resume", "-C", "/x"}));
    // The mode has a name in the application but not among the tool's choices, which is why the
    // default mode must produce no option.
    EXPECT_TRUE(refusal(CLIProviderType::Claude, {"--permission-mode", "default"}));
    EXPECT_TRUE(refusal(CLIProviderType::Claude, {"--model"}));
    // The word matches no option and would be taken as the first prompt of the session.
    EXPECT_TRUE(refusal(CLIProviderType::Claude, {"stray"}));
}
