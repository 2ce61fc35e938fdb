/*
 * Turns a failed git action into the text the user reads: the kind picks the prefix, git's output
 * follows, and failureOf() carries the same text over into a Failure.
 */
#include "GitError.h"

QString GitError::description() const
{
    switch (kind) {
    case Kind::SwitchFailed: return QStringLiteral("Branch switch failed: ") + output;
    case Kind::CreateFailed: return QStringLiteral("Branch creation failed: ") + output;
    case Kind::StageFailed: return QStringLiteral("Staging failed: ") + output;
    case Kind::CommitFailed: return QStringLiteral("Commit failed: ") + output;
    case Kind::PushFailed: return QStringLiteral("Push failed: ") + output;
    case Kind::PullFailed: return QStringLiteral("Pull failed: ") + output;
    }
    return output;
}

Failure failureOf(const GitError& error)
{
    return Failure(error.description());
}
