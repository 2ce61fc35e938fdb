/*
 * Turns a failed save into the sentence shown to the user, with the file name, path or platform
 * reason from detail filled in.
 */
#include "AgentConfigError.h"

QString AgentConfigError::message() const
{
    switch (kind) {
    case Kind::NoFilePath:
        return QStringLiteral("No file path specified for saving agent.");
    case Kind::InvalidFileName:
        return QStringLiteral("The agent name \"%1\" cannot be used as a file name. Choose a name that is not "
                              "empty, \".\" or \"..\" and has no \"/\" in it.")
            .arg(detail);
    case Kind::FileExists:
        return QStringLiteral("An agent file already exists at %1. Choose another name.").arg(detail);
    case Kind::CreateFolderFailed:
        return QStringLiteral("The folder %1 could not be created. Check that you can write to it.").arg(detail);
    case Kind::WriteFailed:
        // saveAgent() has already put the write error's own text in detail, so it is passed on
        // whole.
        return detail;
    case Kind::ReadFailed:
        return QStringLiteral("The agent file %1 could not be read again before changing it. Reload the agents and "
                              "try once more.")
            .arg(detail);
    }
    // Reached only when kind holds a value outside its enumerators; the switch has no default
    // case.
    return QString();
}

Failure failureOf(const AgentConfigError& error)
{
    return Failure(error.message());
}
