/*
 * Turns the kind of a failed skill write into a readable sentence, and wraps it in a Failure for
 * callers that use plain Results.
 */
#include "SkillConfigError.h"

QString SkillConfigError::message() const
{
    switch (kind) {
    case Kind::noFilePath:
        return QStringLiteral("No file path specified for saving skill.");
    case Kind::invalidName:
        return QStringLiteral("\"%1\" cannot be used as a skill name: the name is also the skill's folder name, "
                              "so it must not be empty, \".\" or \"..\", or contain \"/\". Choose another name.")
            .arg(name);
    case Kind::alreadyExists:
        // Both texts go in through one arg call, so a percent sign in the folder path is not taken
        // for a placeholder.
        return QStringLiteral("%1 already holds something named \"%2\". Choose another name, or move that "
                              "folder away first.")
            .arg(detail, name);
    case Kind::fileSystem:
        return detail;
    }
    return {};
}

Failure failureOf(const SkillConfigError& error)
{
    return Failure(error.message());
}
