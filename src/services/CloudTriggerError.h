#pragma once

#include "Result.h"

#include <QString>

// Why a cloud-trigger operation failed, in words the user can act on (errorDescription()).
struct CloudTriggerError {
    enum class Kind {
        // The `claude` tool cannot be found.
        AuthenticationFailed,
        // The tool failed, was stopped, or answered something unreadable.
        NetworkError,
        // The tool answered a list request with something that is no list of triggers.
        UnreadableList,
        // A value cannot go into an instruction (a line break in a one-line field).
        InvalidValue,
        // The instruction file could not be written, or the shell could not start.
        System,
    };

    Kind kind = Kind::NetworkError;
    QString message;

    QString errorDescription() const { return message; }
    bool operator==(const CloudTriggerError&) const = default;

    static CloudTriggerError claudeNotFound()
    {
        return {Kind::AuthenticationFailed, QStringLiteral("Claude CLI not found. Install Claude Code first.")};
    }
    static CloudTriggerError exitStatus(int status)
    {
        return {Kind::NetworkError, QStringLiteral("claude -p exited with code %1").arg(status)};
    }
    static CloudTriggerError unreadableOutput()
    {
        return {Kind::NetworkError, QStringLiteral("Failed to parse claude -p output")};
    }
    static CloudTriggerError unreadableList()
    {
        return {Kind::UnreadableList, QStringLiteral("Failed to parse trigger list")};
    }
    static CloudTriggerError unreadableCreatedTrigger()
    {
        return {Kind::NetworkError, QStringLiteral("Failed to parse created trigger response")};
    }
};

inline Failure failureOf(const CloudTriggerError& error)
{
    return Failure(error.errorDescription());
}
