/*
 * Builds the two things a run needs: the prompt text and the shell command that feeds it to the
 * tool. The text is two fixed blocks with the known memories between them and the conversation at
 * the end. The command takes that text from a file, and its model argument comes from modelId for
 * either tool.
 */
#include "MemoryExtractionPrompt.h"

#include "ShellCommandLine.h"

#include <QStringList>

namespace {

// Ends with the heading for the existing memories, because build() appends their text directly
// after it.
const char* const kHead =
    "Below is a conversation log between an AI agent and a user.\n"
    "Please extract information from this conversation that would be useful for future sessions.\n"
    "Be aggressive about extracting — it is better to extract too much than too little.\n"
    "IMPORTANT: Write the \"description\" and \"content\" fields in the SAME language the user used in the conversation. If the user spoke Japanese, write in Japanese. The \"name\" field should always be english_snake_case.\n"
    "\n"
    "## What to extract\n"
    "- Corrections/feedback from the user (\"don't do that\", \"do it this way\") → type: feedback\n"
    "- User's role, expertise, preferences → type: user\n"
    "- Important project decisions and context → type: project\n"
    "- Locations/references to external resources → type: reference\n"
    "- Patterns and insights the agent has learned → type: learned\n"
    "\n"
    "## What NOT to extract\n"
    "- Temporary information relevant only to the current task\n"
    "- Specific implementation details that can be derived from code or git history\n"
    "- Information already recorded in existing memories\n"
    "\n"
    "## Existing memories (for deduplication)\n";

// Starts with line feeds because the memories' text comes right before it, and ends with the
// heading under which build() puts the conversation. The four fields shown beside `action` are
// those a "create" entry must have to be accepted when the reply is read.
const char* const kTail =
    "\n"
    "\n"
    "## Output format\n"
    "Return only the following JSON. If there is nothing to extract, return {\"memories\": []}.\n"
    "```json\n"
    "{\n"
    "  \"memories\": [\n"
    "    {\n"
    "      \"action\": \"create\",\n"
    "      \"name\": \"english_snake_case\",\n"
    "      \"description\": \"one-line description\",\n"
    "      \"type\": \"feedback|user|project|reference|learned\",\n"
    "      \"content\": \"body text\"\n"
    "    }\n"
    "  ]\n"
    "}\n"
    "```\n"
    "\n"
    "## Conversation log\n";

QString quotedWords(const QStringList& words)
{
    QStringList quoted;
    for (const QString& word : words)
        quoted << ShellCommandLine::quoteWord(word);
    return quoted.join(QLatin1Char(' '));
}

}  // namespace

namespace MemoryExtractionPrompt {

// Only the conversation is cut, from its front: of 100000 characters the first 20000 are dropped
// and the newest 80000 stay. The existing memories go in whole, so the prompt can be longer than
// the limit.
QString build(const QString& conversation, const QString& existingMemories)
{
    return QString::fromUtf8(kHead) + (existingMemories.isEmpty() ? QStringLiteral("(none)") : existingMemories)
        + QString::fromUtf8(kTail) + conversation.right(kMaxConversationLength);
}

QString modelId(CLIProviderType provider, const AgentModel& model)
{
    // Replaced before the provider's identifier is looked up, so `inherit` gives the same model as
    // an explicit `sonnet` for either tool.
    const AgentModel effective = model.modelCase() == AgentModel::Case::Inherit ? AgentModel::sonnet() : model;
    return effective.cliModelId(provider);
}

QString commandLine(CLIProviderType provider, const QString& toolPath, const AgentModel& model,
                    const QString& promptFilePath)
{
    QStringList tool {toolPath};
    if (provider == CLIProviderType::Claude) {
        // The JSON output format is what puts the reply into the "result" field that the reply
        // parser unwraps.
        tool << QStringLiteral("-p") << QStringLiteral("--model") << modelId(provider, model)
             << QStringLiteral("--output-format") << QStringLiteral("json") << QStringLiteral("--tools") << QString();
    } else {
        // `--json` makes codex print the events in which the reply parser looks for the agent
        // message. The closing `-` tells it to read the prompt from standard input, which the pipe
        // supplies.
        tool << QStringLiteral("exec") << QStringLiteral("--ephemeral") << QStringLiteral("--sandbox")
             << QStringLiteral("read-only") << QStringLiteral("--skip-git-repo-check") << QStringLiteral("--color")
             << QStringLiteral("never") << QStringLiteral("--json") << QStringLiteral("-m") << modelId(provider, model)
             << QStringLiteral("-");
    }
    // Only the words are quoted; `cat` and the pipe sign stay bare so that the shell acts on them.
    return QStringLiteral("cat ") + quotedWords({promptFilePath}) + QStringLiteral(" | ") + quotedWords(tool);
}

}  // namespace MemoryExtractionPrompt
