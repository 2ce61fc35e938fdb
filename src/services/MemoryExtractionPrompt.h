#pragma once

#include "AgentModel.h"
#include "CLIProviderType.h"

#include <QString>

// What an extraction run sends to the agent tool: the prompt, and the print-mode command line that
// pipes the prompt file into the tool.
namespace MemoryExtractionPrompt {

// The tool sees at most this many characters of a conversation: its end.
constexpr int kMaxConversationLength = 80000;

// The fixed instructions, the existing memories ("(none)" when empty), the output format and the
// conversation's last kMaxConversationLength characters.
QString build(const QString& conversation, const QString& existingMemories);

// `inherit` runs as `sonnet`; the identifier is the provider's own form of the model.
QString modelId(CLIProviderType provider, const AgentModel& model);

// "cat <prompt file> | <tool> <print-mode arguments>", every path and value one quoted shell word.
QString commandLine(CLIProviderType provider, const QString& toolPath, const AgentModel& model,
                    const QString& promptFilePath);

}  // namespace MemoryExtractionPrompt
