/*
 * Builds one launch of the tool in two parallel forms: the plain argument list, and a shell
 * command line in which words from outside are quoted. build() adds the fixed output options, then
 * either the resumed session or the choices for a new one, then the environment, and last the
 * prompt, which travels in an environment variable or, when too large, through standard input.
 */
#include "ChatCommandLine.h"

#include "LoginShell.h"

namespace ChatCommandLine {

namespace {

// The double quotes make the shell put the prompt in as a single word, without splitting it or
// expanding anything inside it.
const QString kPromptReference = QStringLiteral("\"$") + kPromptVariable + QLatin1Char('"');

// An empty result means that no --model is passed: neither the turn nor the default names a model
// of its own.
QString modelArgument(const ChatTurnConfig& config)
{
    if (config.model != AgentModel::inherit())
        return config.model.rawValue();
    if (config.defaultModel.isEmpty() || config.defaultModel == QLatin1String("inherit"))
        return QString();
    return AgentModel::from(config.defaultModel).rawValue();
}

}  // namespace

bool promptUsesStandardInput(const QString& prompt)
{
    // Counts UTF-8 bytes, not characters: "é" takes two. A prompt of exactly the limit still goes
    // through the environment.
    return prompt.toUtf8().size() > kMaxEnvironmentPromptBytes;
}

Launch build(const ChatTurnConfig& config, const QString& claudePath, const QString& memoryFile, const QString& path)
{
    Launch launch;
    // Which of the words are ours (written as they stand) and which come from outside (quoted).
    QStringList words;
    const auto ours = [&](const QString& word) {
        launch.arguments << word;
        words << word;
    };
    const auto outside = [&](const QString& word) {
        launch.arguments << word;
        words << LoginShell::quote(word);
    };

    ours(QStringLiteral("-p"));
    ours(QStringLiteral("--verbose"));
    ours(QStringLiteral("--output-format"));
    ours(QStringLiteral("stream-json"));
    // Without it the tool writes the reply only when it is done, and no tool use streams.
    ours(QStringLiteral("--include-partial-messages"));
    // A resumed session gets only its id; agent, model, permission mode and memory file are passed
    // for a new session alone.
    if (config.resumeId) {
        ours(QStringLiteral("--resume"));
        outside(*config.resumeId);
    } else {
        if (config.agentName) {
            ours(QStringLiteral("--agent"));
            outside(*config.agentName);
        }
        const QString model = modelArgument(config);
        if (!model.isEmpty()) {
            ours(QStringLiteral("--model"));
            outside(model);
        }
        // These words reach the shell unquoted, so cliArgs() must return only words without
        // special characters.
        for (const QString& argument : cliArgs(config.permissionMode, CLIProviderType::Claude))
            ours(argument);
        if (!memoryFile.isEmpty()) {
            ours(QStringLiteral("--append-system-prompt-file"));
            outside(memoryFile);
        }
    }

    launch.environment.insert(QStringLiteral("PATH"), path);
    launch.environment.insert(QStringLiteral("TERM"), QStringLiteral("xterm-256color"));
    launch.environment.insert(QStringLiteral("FORCE_COLOR"), QStringLiteral("0"));
    launch.environment.insert(QStringLiteral("NO_COLOR"), QStringLiteral("1"));
    if (promptUsesStandardInput(config.prompt)) {
        // Without a prompt word the tool reads its prompt from standard input.
        launch.standardInput = config.prompt.toUtf8();
    } else {
        // Ends the options, so that a prompt beginning with "-" is not read as one.
        ours(QStringLiteral("--"));
        ours(kPromptReference);
        launch.environment.insert(kPromptVariable, config.prompt);
    }
    // The tool's path is quoted too, as it may contain spaces; it stands only in the command, not
    // in launch.arguments.
    launch.command = LoginShell::quote(claudePath) + QLatin1Char(' ') + words.join(QLatin1Char(' '));
    return launch;
}

}  // namespace ChatCommandLine
