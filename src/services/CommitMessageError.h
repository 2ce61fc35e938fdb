#pragma once

#include "CLIProviderType.h"
#include "Result.h"

#include <QString>

// Why no commit message was proposed.
struct CommitMessageError {
    enum class Kind {
        // No single project is in scope, so there is no repository to describe.
        NoProject,
        // The chosen tool was found nowhere.
        CliNotFound,
        // The tool failed, ran out of time, or its files could not be set up; `text` says which.
        GenerationFailed,
    };

    Kind kind;
    CLIProviderType provider = CLIProviderType::Claude;
    QString text;

    // What the user reads (English only).
    QString description() const;

    bool operator==(const CommitMessageError& other) const
    {
        return kind == other.kind && provider == other.provider && text == other.text;
    }
};

Failure failureOf(const CommitMessageError& error);
