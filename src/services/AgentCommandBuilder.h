#pragma once

#include "Agent.h"
#include "AgentLaunchContext.h"
#include "AgentModel.h"
#include "CLIProviderType.h"
#include "PermissionMode.h"

#include <QString>
#include <QStringList>
#include <QUuid>

#include <optional>

// One session's tool arguments (the tool's path goes in front, ShellCommandLine joins them) and its
// whole environment, NAME=value entries in order.
struct SessionCommand {
    QStringList arguments;
    QStringList environment;
    // The memory server's registration, also contained in `arguments`; empty when it is left out.
    QStringList memoryServerArguments;
    // The folder whose AGENTS.md was given this session's prompt, to be taken out when it ends.
    std::optional<QString> temporaryAgentsMdFolder;

    bool operator==(const SessionCommand& other) const
    {
        return arguments == other.arguments && environment == other.environment
            && memoryServerArguments == other.memoryServerArguments
            && temporaryAgentsMdFolder == other.temporaryAgentsMdFolder;
    }
};

// Builds the argument lists and environments of agent sessions for `claude` and `codex`, and writes the
// two kinds of files they need: a `claude` session's memory-server configuration and a `codex` session's
// temporary AGENTS.md. Long values travel in "_"-prefixed environment variables that the argument list
// names as "$_NAME"; a value too long for one environment entry goes through a private file instead.
class AgentCommandBuilder {
public:
    explicit AgentCommandBuilder(AgentLaunchContext context) : m_context(std::move(context)) {}

    const AgentLaunchContext& context() const { return m_context; }
    bool helperToolPresent() const { return m_context.helperToolPath.has_value(); }

    // The model a session runs with: its own, or for `inherit` the "defaultModel" setting when that
    // names a model.
    AgentModel effectiveModel(const AgentModel& model) const;

    // The environment every session starts from: terminal variables, a few of Brindlow's own, PATH,
    // FORCE_COLOR, BRINDLOW_CLI (with the helper tool) and BRINDLOW_SOCKET.
    QStringList buildEnvironment() const;

    // The hook settings that report a `claude` session's turns through the helper tool ("--settings").
    void appendClaudeSessionHooks(QStringList& args, QStringList& env) const;
    // The hooks, then the integration text joined with `promptText` ("--append-system-prompt").
    void appendClaudeSystemPrompt(const std::optional<QString>& promptText, QStringList& args, QStringList& env) const;
    // An agent session's `claude` arguments up to its appended prompt: "--agent" when the tool can find
    // the agent's file from the session's folder; "--agents" with the definition and "--agent" when it
    // cannot; else its tools and prompt inline. Then model, permission flags, hooks and prompt.
    QStringList buildClaudeAgentArgs(const Agent& agent, const AgentModel& effectiveModel,
                                     const std::optional<QString>& memoryContext, QStringList& env) const;
    // The integration text as `codex`'s developer instructions (a TOML string).
    void appendCodexDeveloperInstructions(QStringList& args, QStringList& env) const;
    // The memory server's registration; for `claude` this also writes its configuration file.
    QStringList buildMcpConfigArgs(const std::optional<QString>& memoryDbPath, const QString& agentName,
                                   const QUuid& sessionId, CLIProviderType provider) const;

    // What each kind of launch runs.
    SessionCommand agentSession(const Agent& agent, CLIProviderType provider, const std::optional<QString>& memoryContext,
                                const std::optional<QString>& memoryDbPath, const QUuid& sessionId) const;
    enum class Continuation { Resume, Fork };
    SessionCommand continuedSession(Continuation continuation, const std::optional<Agent>& agent,
                                    CLIProviderType provider, const QString& resumeId,
                                    const std::optional<QString>& memoryContext, const QString& workingDirectory,
                                    const std::optional<QString>& memoryDbPath, const QUuid& sessionId) const;
    SessionCommand standaloneSession(const AgentModel& model, PermissionMode permissionMode,
                                     const QString& workingDirectory, const QString& systemPrompt,
                                     CLIProviderType provider, const QUuid& sessionId) const;
    SessionCommand creationSession(const QString& systemPrompt) const;
    // A typed command line and a plain shell have no argument list of Brindlow's.
    QStringList manualSessionEnvironment(const QUuid& sessionId) const;
    QStringList shellSessionEnvironment() const { return buildEnvironment(); }

    // Whether `claude` started in `workingDirectory` finds the agent's file by itself: a user agent
    // always, a project agent only from its project's root folder or a folder below it.
    static bool toolFindsAgentFile(const Agent& agent, const QString& workingDirectory);
    // The "--agents" JSON that defines the agent for one session: its description, prompt, tools and
    // model, under its name.
    static QString agentDefinitionJson(const Agent& agent, const AgentModel& effectiveModel);

private:
    // How a `claude` session gets its agent: by name, by a definition handed over ("--agents", with
    // its JSON), or as tool flags and an appended prompt.
    struct AgentReach {
        enum class Way { ByName, ByDefinition, Inline };
        Way way;
        QString definition;
    };
    AgentReach claudeAgentReach(const Agent& agent, const AgentModel& effectiveModel) const;
    static bool fitsOneEnvironmentEntry(const QString& name, const QString& value);
    // Appends NAME=value and the "$NAME" reference after `option`; a value that one environment entry
    // cannot hold goes to a private file passed with `fileOption` instead.
    void appendLongValue(const QString& name, const QString& value, const QString& option, const QString& fileOption,
                         QStringList& args, QStringList& env) const;
    QStringList memoryServerEnvironment(const std::optional<QString>& memoryDbPath, const QString& agentName,
                                        const QUuid& sessionId) const;

    AgentLaunchContext m_context;
};
