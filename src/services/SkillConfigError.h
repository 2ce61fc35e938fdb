#pragma once

#include "Result.h"

#include <QString>

// Why a skill could not be written.
struct SkillConfigError {
    enum class Kind {
        noFilePath,     // neither the skill nor the caller named a place for the file
        invalidName,    // the name cannot be a folder or link name
        alreadyExists,  // a new skill's folder would replace something that is already there
        fileSystem,     // creating the folder or writing the file failed
    };

    Kind kind;
    QString name;
    // The folder concerned (alreadyExists) or the file system's own explanation (fileSystem).
    QString detail;

    QString message() const;
};

Failure failureOf(const SkillConfigError& error);
