#pragma once

#include "Result.h"

#include <QString>

// Why Brindlow did not change the tools' settings file. The file is left exactly as it was.
struct ClaudeSettingsError {
    enum class Kind {
        unreadable,       // the file exists but could not be read
        refused,          // it is no regular file, or too large to be a settings file, so it was not read
        notAnObject,      // the file is not a JSON object (or not JSON at all)
        tooDeep,          // its values nest deeper than any settings file does, so it was not parsed
        hooksNotAnObject, // its "hooks" value is something other than an object
        writeFailed,      // the new content could not be written
    };

    Kind kind;
    QString path;
    QString detail;

    QString message() const;
};

Failure failureOf(const ClaudeSettingsError& error);
