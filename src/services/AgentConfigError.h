#pragma once

#include "Result.h"

#include <QString>

// Why an agent file could not be saved, with the text shown to the user.
struct AgentConfigError {
    enum class Kind {
        NoFilePath,
        // The name would not stay a single file inside the agents folder.
        InvalidFileName,
        // A new agent's file would replace a file that is already there.
        FileExists,
        CreateFolderFailed,
        WriteFailed,
        // The file to change could not be read back (gone, unreadable or no longer a definition).
        ReadFailed,
    };

    Kind kind;
    // The name or path concerned, or the platform's reason for a failed write.
    QString detail;

    QString message() const;
};

Failure failureOf(const AgentConfigError& error);
