/*
 * Builds the arguments and environment with which Claude and Codex sessions are started. Each kind
 * of session begins with `buildEnvironment` and then adds the options of its tool. Long texts go
 * through `appendLongValue`, which may put the text in the environment and only a `$NAME`
 * reference in the arguments, so the two lists belong together. Claude gets its prompts as
 * options, while for Codex the agent prompt and memory go into an AGENTS.md in the working
 * directory. Building a command can therefore write files, although the methods are const.
 */
#include "AgentCommandBuilder.h"

#include "AppPaths.h"
#include "AtomicFile.h"
#include "FolderPath.h"
#include "Logger.h"
#include "SessionControlPrompt.h"
#include "TemporaryAgentsMd.h"
#include "UuidText.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

// Linux refuses a single argument or environment entry longer than this (MAX_ARG_STRLEN, with its NUL).
constexpr int kMaxEnvironmentEntryBytes = 131072 - 1;

const QLatin1String kPartSeparator("\n\n---\n\n");
const QLatin1String kMemoryServerName("brindlow-memory");
// Shared by the size check in `claudeAgentReach` and the entry written in `buildClaudeAgentArgs`,
// since the name's length counts towards the limit.
const QString kAgentsVariable = QStringLiteral("_BRINDLOW_AGENTS");

Logger log()
{
    return Logger(QStringLiteral("AgentProcessManager"));
}

// The variables of Brindlow's own environment that a session's terminal keeps: the user, the display
// and the locale, and what a desktop session needs to reach its keyring, clipboard and SSH agent.
const char* const kCopiedVariables[] = {
    "LOGNAME", "USER", "DISPLAY", "LC_CTYPE", "HOME",
    "WAYLAND_DISPLAY", "XAUTHORITY", "XDG_RUNTIME_DIR", "DBUS_SESSION_BUS_ADDRESS", "SSH_AUTH_SOCK",
};

// Empty parts are dropped before joining, so an empty prompt with the memory text "M" gives just
// "M" and no stray separator. Nothing is returned when no part has text, which lets callers leave
// the prompt out.
std::optional<QString> joinParts(const QStringList& candidates)
{
    QStringList parts;
    for (const QString& candidate : candidates) {
        if (!candidate.isEmpty())
            parts << candidate;
    }
    if (parts.isEmpty())
        return std::nullopt;
    return parts.join(kPartSeparator);
}

// The command names the helper through `BRINDLOW_CLI`, which `buildEnvironment` sets. The inner
// quotes keep a path with spaces in one word when a shell expands it.
QJsonObject hookCommand(const char* subCommand)
{
    return QJsonObject {{QStringLiteral("type"), QStringLiteral("command")},
                        {QStringLiteral("command"), QStringLiteral("\"$BRINDLOW_CLI\" ") + QLatin1String(subCommand)},
                        {QStringLiteral("timeout"), 5}};
}

QJsonObject hookEntry(const char* subCommand, const QString& matcher = QString())
{
    QJsonObject entry {{QStringLiteral("hooks"), QJsonArray {hookCommand(subCommand)}}};
    if (!matcher.isEmpty())
        entry.insert(QStringLiteral("matcher"), matcher);
    return entry;
}

// An empty result means there is no usable private folder. Callers have to test for it before
// appending a file name, because "" plus "/x.json" would point at the root of the file system.
QString privateSubfolder(const QString& privateDirectory, const QString& name)
{
    if (privateDirectory.isEmpty())
        return QString();
    const QString path = privateDirectory + QLatin1Char('/') + name;
    return AppPaths::ensurePrivateFolder(path) ? path : QString();
}

const QFileDevice::Permissions kOwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

// The folder whose AGENTS.md now carries the prompt.
std::optional<QString> writeAgentsMd(const std::optional<QString>& prompt, const QString& workingDirectory)
{
    // Any outcome other than `Written` reports no folder, so a caller sees one only when this call
    // put the prompt there.
    if (prompt && !prompt->isEmpty()
        && TemporaryAgentsMd::write(*prompt, workingDirectory) == TemporaryAgentsMd::Outcome::Written)
        return workingDirectory;
    return std::nullopt;
}

}  // namespace

// The agent's or caller's own model wins, then the default from the context. When neither names
// one the result is `inherit`, which the session builders take as the sign to pass no model
// option.
AgentModel AgentCommandBuilder::effectiveModel(const AgentModel& model) const
{
    if (model != AgentModel::inherit())
        return model;
    const QString fallback = m_context.defaultModel;
    if (fallback.isEmpty() || fallback == QLatin1String("inherit"))
        return AgentModel::inherit();
    return AgentModel::from(fallback);
}

QStringList AgentCommandBuilder::buildEnvironment() const
{
    QStringList env {QStringLiteral("TERM=xterm-256color"), QStringLiteral("COLORTERM=truecolor"),
                     QStringLiteral("LANG=en_US.UTF-8")};
    for (const char* name : kCopiedVariables) {
        const QString key = QLatin1String(name);
        // A variable the host does not have is left out rather than passed on as an empty one.
        if (m_context.hostEnvironment.contains(key))
            env << key + QLatin1Char('=') + m_context.hostEnvironment.value(key);
    }
    // `PATH` comes from the context and is not among the copied variables, so the host's own value
    // does not end up beside it as a second entry.
    env << QStringLiteral("PATH=") + m_context.path;
    env << QStringLiteral("FORCE_COLOR=1");
    if (m_context.helperToolPath)
        env << QStringLiteral("BRINDLOW_CLI=") + *m_context.helperToolPath;
    env << QStringLiteral("BRINDLOW_SOCKET=") + m_context.socketPath;
    return env;
}

// Every hook runs the helper tool, so without it no settings are passed at all.
void AgentCommandBuilder::appendClaudeSessionHooks(QStringList& args, QStringList& env) const
{
    if (!helperToolPresent())
        return;
    const QJsonArray status {hookEntry("status-hook")};
    // A copy of the array, so the preview hook added below stays with `PostToolUse` and does not
    // reach the other events that use `status`.
    QJsonArray postToolUse = status;
    if (m_context.autoPreviewWrittenFiles)
        postToolUse.append(hookEntry("preview-hook", QStringLiteral("Write|Edit|MultiEdit")));
    const QJsonObject events {
        {QStringLiteral("UserPromptSubmit"), status},
        {QStringLiteral("PreToolUse"), status},
        {QStringLiteral("PostToolUse"), postToolUse},
        {QStringLiteral("Stop"), status},
        {QStringLiteral("StopFailure"), status},
        {QStringLiteral("Notification"),
         QJsonArray {hookEntry("status-hook", QStringLiteral("permission_prompt|elicitation_dialog|elicitation_url_dialog"))}},
    };
    const QByteArray json = QJsonDocument(QJsonObject {{QStringLiteral("hooks"), events}}).toJson(QJsonDocument::Compact);
    // The same option is given for both forms because `--settings` takes either the JSON text or
    // the path of a file holding it.
    appendLongValue(QStringLiteral("_BRINDLOW_SETTINGS"), QString::fromUtf8(json), QStringLiteral("--settings"),
                    QStringLiteral("--settings"), args, env);
}

void AgentCommandBuilder::appendClaudeSystemPrompt(const std::optional<QString>& promptText, QStringList& args,
                                                   QStringList& env) const
{
    // Added before the check for a prompt, so that a session without any prompt text still gets
    // its hooks.
    appendClaudeSessionHooks(args, env);
    const std::optional<QString> combined = SessionControlPrompt::combined(promptText, helperToolPresent());
    if (!combined)
        return;
    appendLongValue(QStringLiteral("_QUILLMERE_APPEND_PROMPT"), *combined, QStringLiteral("--append-system-prompt"),
                    QStringLiteral("--append-system-prompt-file"), args, env);
}

// A user agent counts as visible from every folder. A project agent does so only when the working
// directory passes the containment test against its project root; otherwise its definition has to
// be handed over another way.
bool AgentCommandBuilder::toolFindsAgentFile(const Agent& agent, const QString& workingDirectory)
{
    if (agent.scope == AgentScope::User)
        return true;
    return FolderPath::contains(agent.projectRootDirectory(), workingDirectory);
}

// Gives an object keyed by the agent's name, such as `{"a":{"description":"d","prompt":"p"}}`. The
// tools and the model are added only when set, so an agent without a tool list is not described as
// having an empty one.
QString AgentCommandBuilder::agentDefinitionJson(const Agent& agent, const AgentModel& effectiveModel)
{
    QJsonObject definition {{QStringLiteral("description"), agent.description},
                            {QStringLiteral("prompt"), agent.systemPrompt}};
    if (!agent.tools.isEmpty())
        definition.insert(QStringLiteral("tools"), QJsonArray::fromStringList(agent.tools));
    if (effectiveModel != AgentModel::inherit())
        definition.insert(QStringLiteral("model"), effectiveModel.cliModelId(CLIProviderType::Claude));
    const QJsonObject agents {{agent.name, definition}};
    return QString::fromUtf8(QJsonDocument(agents).toJson(QJsonDocument::Compact));
}

// Chooses how Claude gets to know the agent, in order of preference. Without a file or a
// description it is `Inline`; with both it is `ByName` if the tool can find the file from the
// working directory. Otherwise the definition is passed along, unless it is too long for one
// environment entry, which leads back to `Inline`. `definition` is filled only for `ByDefinition`.
AgentCommandBuilder::AgentReach AgentCommandBuilder::claudeAgentReach(const Agent& agent,
                                                                       const AgentModel& effectiveModel) const
{
    const bool fileExists = !agent.filePath.isEmpty() && QFileInfo::exists(agent.filePath);
    const bool descriptionEmpty = agent.description.isEmpty();
    if (!fileExists || descriptionEmpty) {
        const auto yesNo = [](bool value) { return value ? QStringLiteral("true") : QStringLiteral("false"); };
        log().info(QStringLiteral("Agent '%1' not discoverable via --agent (description empty: %2, file exists: %3); "
                                  "falling back to inline system prompt injection")
                       .arg(agent.name, yesNo(descriptionEmpty), yesNo(fileExists)));
        return {AgentReach::Way::Inline, QString()};
    }
    const QString workingDirectory = agent.effectiveDirectory();
    if (toolFindsAgentFile(agent, workingDirectory))
        return {AgentReach::Way::ByName, QString()};
    const QString definition = agentDefinitionJson(agent, effectiveModel);
    // Checked here because the definition travels only in the environment; unlike the values given
    // to `appendLongValue`, it has no file to fall back on.
    if (!fitsOneEnvironmentEntry(kAgentsVariable, definition)) {
        log().info(QStringLiteral("Agent '%1' is not visible from %2 and its definition is too long for --agents; "
                                  "falling back to inline system prompt injection")
                       .arg(agent.name, workingDirectory));
        return {AgentReach::Way::Inline, QString()};
    }
    log().info(QStringLiteral("Agent '%1' is not visible from %2; its definition is passed with --agents")
                   .arg(agent.name, workingDirectory));
    return {AgentReach::Way::ByDefinition, definition};
}

// The way the agent is reached decides the first options; model, permission mode, hooks and prompt
// follow for all three ways. `env` is extended along with the returned arguments, so a caller has
// to use both.
QStringList AgentCommandBuilder::buildClaudeAgentArgs(const Agent& agent, const AgentModel& effectiveModel,
                                                      const std::optional<QString>& memoryContext,
                                                      QStringList& env) const
{
    const AgentReach reach = claudeAgentReach(agent, effectiveModel);
    QStringList args;
    switch (reach.way) {
    case AgentReach::Way::ByDefinition:
        // The JSON itself goes into the environment and the argument holds only
        // `$_BRINDLOW_AGENTS`. `--agents` defines the agent, and the later `--agent` selects it by
        // the same name.
        env << kAgentsVariable + QLatin1Char('=') + reach.definition;
        args << QStringLiteral("--agents") << QLatin1Char('$') + kAgentsVariable;
        // The definition has no field for them, so they bind the whole session instead.
        if (!agent.disallowedTools.isEmpty())
            args << QStringLiteral("--disallowedTools") << agent.disallowedTools.join(QLatin1Char(','));
        args << QStringLiteral("--agent") << agent.name;
        break;
    case AgentReach::Way::ByName:
        args << QStringLiteral("--agent") << agent.name;
        break;
    case AgentReach::Way::Inline:
        // No agent is named in this case, so its tool lists become options of the session and its
        // system prompt is added further down.
        if (!agent.tools.isEmpty())
            args << QStringLiteral("--allowedTools") << agent.tools.join(QLatin1Char(','));
        if (!agent.disallowedTools.isEmpty())
            args << QStringLiteral("--disallowedTools") << agent.disallowedTools.join(QLatin1Char(','));
        break;
    }
    if (effectiveModel != AgentModel::inherit())
        args << QStringLiteral("--model") << effectiveModel.cliModelId(CLIProviderType::Claude);
    args << cliArgs(agent.permissionMode, CLIProviderType::Claude);

    // The system prompt is joined in only for `Inline`; in the other two ways it reaches the tool
    // through the agent's file or definition and would arrive twice. The memory text is added in
    // every case, so `ByName` with memory "M" passes on "M" alone.
    const std::optional<QString> promptText =
        joinParts({reach.way == AgentReach::Way::Inline ? agent.systemPrompt : QString(), memoryContext.value_or(QString())});
    appendClaudeSystemPrompt(promptText, args, env);
    return args;
}

// Passes the session control text as a `developer_instructions` setting, quoted as TOML. The empty
// file option tells `appendLongValue` that there is no file form, so a text that is too long is
// left out with a warning.
void AgentCommandBuilder::appendCodexDeveloperInstructions(QStringList& args, QStringList& env) const
{
    if (!helperToolPresent())
        return;
    const QString value =
        QStringLiteral("developer_instructions=") + SessionControlPrompt::tomlBasicString(SessionControlPrompt::text());
    appendLongValue(QStringLiteral("_BRINDLOW_CODEX_INSTRUCTIONS"), value, QStringLiteral("-c"), QString(), args, env);
}

// Returns `NAME=value` entries, which `buildMcpConfigArgs` splits again to write them in each
// tool's own format. The database path is left out when absent or empty.
QStringList AgentCommandBuilder::memoryServerEnvironment(const std::optional<QString>& memoryDbPath,
                                                         const QString& agentName, const QUuid& sessionId) const
{
    QStringList variables {QStringLiteral("BRINDLOW_AGENT_NAME=") + agentName,
                           QStringLiteral("BRINDLOW_SESSION_ID=") + UuidText::format(sessionId)};
    if (memoryDbPath && !memoryDbPath->isEmpty())
        variables << QStringLiteral("BRINDLOW_MEMORY_DB_PATH=") + *memoryDbPath;
    return variables;
}

// Describes the memory server to the tool, or returns no arguments when no server script is
// configured. Codex takes the whole description as `-c` overrides on the command line, while
// Claude is given the path of a JSON file written here.
QStringList AgentCommandBuilder::buildMcpConfigArgs(const std::optional<QString>& memoryDbPath, const QString& agentName,
                                                    const QUuid& sessionId, CLIProviderType provider) const
{
    if (!m_context.memoryServerScript)
        return {};
    const QString& runtime = m_context.memoryServerRuntime;
    const QString& script = *m_context.memoryServerScript;
    const QStringList variables = memoryServerEnvironment(memoryDbPath, agentName, sessionId);

    if (provider == CLIProviderType::Codex) {
        // Each setting becomes its own dotted key, for example
        // `mcp_servers.brindlow-memory.command=` followed by the runtime as a TOML string.
        const QString prefix = QStringLiteral("mcp_servers.") + kMemoryServerName + QLatin1Char('.');
        QStringList args {QStringLiteral("-c"), prefix + QStringLiteral("command=") + SessionControlPrompt::tomlBasicString(runtime),
                          QStringLiteral("-c"),
                          prefix + QStringLiteral("args=[") + SessionControlPrompt::tomlBasicString(script) + QLatin1Char(']')};
        for (const QString& variable : variables) {
            // Splitting at the first equals sign keeps later ones in the value:
            // `BRINDLOW_AGENT_NAME=a=b` gives the value `a=b`.
            const int equals = variable.indexOf(QLatin1Char('='));
            args << QStringLiteral("-c")
                 << prefix + QStringLiteral("env.") + variable.left(equals) + QLatin1Char('=')
                        + SessionControlPrompt::tomlBasicString(variable.mid(equals + 1));
        }
        return args;
    }

    QJsonObject serverEnvironment;
    for (const QString& variable : variables) {
        const int equals = variable.indexOf(QLatin1Char('='));
        serverEnvironment.insert(variable.left(equals), variable.mid(equals + 1));
    }
    const QJsonObject server {{QStringLiteral("type"), QStringLiteral("stdio")},
                              {QStringLiteral("command"), runtime},
                              {QStringLiteral("args"), QJsonArray {script}},
                              {QStringLiteral("env"), serverEnvironment}};
    const QJsonObject config {{QStringLiteral("mcpServers"), QJsonObject {{kMemoryServerName, server}}}};

    // The file names a command to run, so it lives only in this user's private folder.
    const QString folder = privateSubfolder(m_context.privateDirectory, QStringLiteral("brindlow-mcp"));
    if (folder.isEmpty()) {
        log().warning(QStringLiteral("no private folder for the memory server configuration; "
                                     "the session runs without the memory server"));
        return {};
    }
    // Named after the session, so that sessions running side by side do not share a file; the
    // agent name and session id inside it differ between them.
    const QString file = folder + QLatin1Char('/') + UuidText::format(sessionId) + QStringLiteral(".json");
    AtomicFile::Options options;
    options.permissions = kOwnerOnly;
    if (const Result<void> written = AtomicFile::write(file, QJsonDocument(config).toJson(QJsonDocument::Compact), options);
        !written.ok())
        log().warning(written.error());
    return {QStringLiteral("--mcp-config"), file};
}

// Counts UTF-8 bytes, not characters, because "é" is one character but two bytes. The name and the
// equals sign count too: `_BRINDLOW_AGENTS=` takes 17 of the 131071 bytes, which leaves 131054 for
// the value.
bool AgentCommandBuilder::fitsOneEnvironmentEntry(const QString& name, const QString& value)
{
    return (name + QLatin1Char('=') + value).toUtf8().size() <= kMaxEnvironmentEntryBytes;
}

// Hands a text to the tool in one of two ways. If it fits, the environment gets the text and the
// arguments get `option` with `$` and the name; if not, the text goes into a private file named by
// `fileOption`. When neither works, both lists stay as they were and a warning is logged, so an
// option is never added without its value.
void AgentCommandBuilder::appendLongValue(const QString& name, const QString& value, const QString& option,
                                          const QString& fileOption, QStringList& args, QStringList& env) const
{
    const QString entry = name + QLatin1Char('=') + value;
    if (fitsOneEnvironmentEntry(name, value)) {
        env << entry;
        args << option << QLatin1Char('$') + name;
        return;
    }
    const QString folder = privateSubfolder(m_context.privateDirectory, QStringLiteral("prompts"));
    if (fileOption.isEmpty() || folder.isEmpty()) {
        log().warning(QStringLiteral("%1 is too long to pass to the tool (%2 bytes); it is left out")
                          .arg(name)
                          .arg(entry.toUtf8().size()));
        return;
    }
    // A fresh id for each call keeps two long values of one session, such as settings and prompt,
    // in separate files.
    const QString file = folder + QLatin1Char('/') + UuidText::format(QUuid::createUuid()) + QStringLiteral(".txt");
    AtomicFile::Options options;
    options.permissions = kOwnerOnly;
    // Returning before the option is added keeps the tool from being pointed at a file that was
    // not written.
    if (const Result<void> written = AtomicFile::write(file, value.toUtf8(), options); !written.ok()) {
        log().warning(written.error() + QStringLiteral("; %1 is left out").arg(name));
        return;
    }
    args << fileOption << file;
}

// Starts a new session for an agent. The part that depends on the tool comes first, then the
// memory server and the variables that both tools share. The memory server's arguments are
// returned twice: within `arguments` and on their own in `memoryServerArguments`.
SessionCommand AgentCommandBuilder::agentSession(const Agent& agent, CLIProviderType provider,
                                                 const std::optional<QString>& memoryContext,
                                                 const std::optional<QString>& memoryDbPath, const QUuid& sessionId) const
{
    SessionCommand command {{}, buildEnvironment(), {}, {}};
    const AgentModel model = effectiveModel(agent.model);
    if (provider == CLIProviderType::Claude) {
        // The environment is passed by reference because long values such as the settings or the
        // prompt add their entries to it.
        command.arguments = buildClaudeAgentArgs(agent, model, memoryContext, command.environment);
    } else {
        if (model != AgentModel::inherit())
            command.arguments << QStringLiteral("-m") << model.cliModelId(CLIProviderType::Codex);
        command.arguments << cliArgs(agent.permissionMode, CLIProviderType::Codex);
        const QString workingDirectory = agent.effectiveDirectory();
        if (!workingDirectory.isEmpty())
            command.arguments << QStringLiteral("-C") << workingDirectory;
        appendCodexDeveloperInstructions(command.arguments, command.environment);
        // Codex gets the agent's prompt and the memory through AGENTS.md in the same folder that
        // `-C` names. The control instructions go separately, in the call above.
        command.temporaryAgentsMdFolder =
            writeAgentsMd(joinParts({agent.systemPrompt, memoryContext.value_or(QString())}), workingDirectory);
    }
    command.memoryServerArguments = buildMcpConfigArgs(memoryDbPath, agent.name, sessionId, provider);
    command.arguments << command.memoryServerArguments;
    // These repeat what `memoryServerEnvironment` gives the server in its configuration; here they
    // are set for the session's own process.
    if (memoryDbPath && !memoryDbPath->isEmpty())
        command.environment << QStringLiteral("BRINDLOW_MEMORY_DB_PATH=") + *memoryDbPath;
    command.environment << QStringLiteral("BRINDLOW_AGENT_NAME=") + agent.name;
    command.environment << QStringLiteral("BRINDLOW_SESSION_ID=") + UuidText::format(sessionId);
    return command;
}

// Resumes or forks an earlier conversation identified by `resumeId`. The agent's prompt, model and
// tool lists are not passed again; of the agent, only its name and a bypass of permissions carry
// over. Only the memory text is supplied anew, together with the hooks or control instructions.
SessionCommand AgentCommandBuilder::continuedSession(Continuation continuation, const std::optional<Agent>& agent,
                                                     CLIProviderType provider, const QString& resumeId,
                                                     const std::optional<QString>& memoryContext,
                                                     const QString& workingDirectory,
                                                     const std::optional<QString>& memoryDbPath,
                                                     const QUuid& sessionId) const
{
    SessionCommand command {{}, buildEnvironment(), {}, {}};
    // Other permission modes add no flags here, and without an agent there is no bypass either.
    const bool bypass = agent && agent->permissionMode == PermissionMode::BypassPermissions;
    const QStringList bypassFlags = bypass ? cliArgs(PermissionMode::BypassPermissions, provider) : QStringList();
    const QString agentName = agent ? agent->name : QStringLiteral("main");

    if (provider == CLIProviderType::Claude) {
        command.arguments << QStringLiteral("--resume") << resumeId;
        if (continuation == Continuation::Fork)
            command.arguments << QStringLiteral("--fork-session");
        command.arguments << bypassFlags;
        appendClaudeSystemPrompt(memoryContext, command.arguments, command.environment);
    } else {
        // For Codex the continuation is a subcommand and has to come before the options: a fork of
        // "abc" in "/w" starts with `fork abc -C /w`. Claude instead keeps `--resume` and adds
        // `--fork-session`.
        command.arguments << (continuation == Continuation::Fork ? QStringLiteral("fork") : QStringLiteral("resume"))
                          << resumeId;
        if (!workingDirectory.isEmpty())
            command.arguments << QStringLiteral("-C") << workingDirectory;
        command.arguments << bypassFlags;
        appendCodexDeveloperInstructions(command.arguments, command.environment);
        command.temporaryAgentsMdFolder = writeAgentsMd(memoryContext, workingDirectory);
    }
    command.memoryServerArguments = buildMcpConfigArgs(memoryDbPath, agentName, sessionId, provider);
    command.arguments << command.memoryServerArguments;
    if (memoryDbPath && !memoryDbPath->isEmpty())
        command.environment << QStringLiteral("BRINDLOW_MEMORY_DB_PATH=") + *memoryDbPath;
    command.environment << QStringLiteral("BRINDLOW_AGENT_NAME=") + agentName;
    command.environment << QStringLiteral("BRINDLOW_SESSION_ID=") + UuidText::format(sessionId);
    return command;
}

// Starts a session without an agent, so neither the memory server nor an agent name is set up. The
// Claude branch returns early; everything after it applies to Codex only.
SessionCommand AgentCommandBuilder::standaloneSession(const AgentModel& model, PermissionMode permissionMode,
                                                      const QString& workingDirectory, const QString& systemPrompt,
                                                      CLIProviderType provider, const QUuid& sessionId) const
{
    SessionCommand command {{}, buildEnvironment(), {}, {}};
    command.environment << QStringLiteral("BRINDLOW_SESSION_ID=") + UuidText::format(sessionId);
    const AgentModel effective = effectiveModel(model);
    if (provider == CLIProviderType::Claude) {
        if (effective != AgentModel::inherit())
            command.arguments << QStringLiteral("--model") << effective.cliModelId(CLIProviderType::Claude);
        command.arguments << cliArgs(permissionMode, CLIProviderType::Claude);
        appendClaudeSessionHooks(command.arguments, command.environment);
        // An empty prompt adds no option, because `--system-prompt` replaces the tool's own prompt
        // and would replace it with nothing.
        if (!systemPrompt.isEmpty())
            appendLongValue(QStringLiteral("_QUILLMERE_SYSTEM_PROMPT"), systemPrompt, QStringLiteral("--system-prompt"),
                            QStringLiteral("--system-prompt-file"), command.arguments, command.environment);
        return command;
    }
    if (effective != AgentModel::inherit())
        command.arguments << QStringLiteral("-m") << effective.cliModelId(CLIProviderType::Codex);
    command.arguments << cliArgs(permissionMode, CLIProviderType::Codex);
    if (!workingDirectory.isEmpty())
        command.arguments << QStringLiteral("-C") << workingDirectory;
    command.temporaryAgentsMdFolder = writeAgentsMd(systemPrompt, workingDirectory);
    return command;
}

// Always a Claude session on the opus model; the configured default is not consulted. It gets no
// hooks, permission options or session id.
SessionCommand AgentCommandBuilder::creationSession(const QString& systemPrompt) const
{
    SessionCommand command {{QStringLiteral("--model"), AgentModel::opus().cliModelId(CLIProviderType::Claude)},
                            buildEnvironment(), {}, {}};
    appendLongValue(QStringLiteral("_QUILLMERE_SYSTEM_PROMPT"), systemPrompt, QStringLiteral("--system-prompt"),
                    QStringLiteral("--system-prompt-file"), command.arguments, command.environment);
    return command;
}

// Only the environment is built here, with no arguments to carry a prompt, so the control text is
// offered in a variable of its own when the helper tool is present.
QStringList AgentCommandBuilder::manualSessionEnvironment(const QUuid& sessionId) const
{
    QStringList env = buildEnvironment();
    env << QStringLiteral("BRINDLOW_SESSION_ID=") + UuidText::format(sessionId);
    if (helperToolPresent())
        env << QStringLiteral("BRINDLOW_SESSION_PROMPT=") + SessionControlPrompt::text();
    return env;
}
