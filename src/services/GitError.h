#pragma once

#include "Result.h"

#include <QString>

// A git action that failed, with git's own output (trimmed) as the reason.
struct GitError {
    enum class Kind { SwitchFailed, CreateFailed, StageFailed, CommitFailed, PushFailed, PullFailed };

    Kind kind;
    QString output;

    // What the user reads: a fixed English prefix, then git's output.
    QString description() const;

    bool operator==(const GitError& other) const { return kind == other.kind && output == other.output; }
};

Failure failureOf(const GitError& error);
