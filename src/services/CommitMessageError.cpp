/*
 * Turns an error into the sentence shown to the user; `provider` matters only for a tool that was
 * not found, `text` only for a failed generation. failureOf() keeps just that sentence.
 */
#include "CommitMessageError.h"

QString CommitMessageError::description() const
{
    switch (kind) {
    case Kind::NoProject: return QStringLiteral("Open a project that is a git repository to generate a commit message");
    case Kind::CliNotFound:
        return provider == CLIProviderType::Codex ? QStringLiteral("Codex CLI not found")
                                                  : QStringLiteral("Claude Code CLI not found");
    case Kind::GenerationFailed: return QStringLiteral("Commit message generation failed: ") + text;
    }
    return text;
}

Failure failureOf(const CommitMessageError& error)
{
    return Failure(error.description());
}
