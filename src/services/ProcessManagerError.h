#pragma once

#include "CLIProviderType.h"
#include "Result.h"

#include <QString>

// Why a launcher of the process manager refused to start a session; failureOf() gives the text shown
// to the user.
struct ProcessManagerError {
    enum class Kind { CliNotFound, ConcurrencyLimitReached, NoResumeId, StartFailed };

    Kind kind;
    // The tool that could not be found (for CliNotFound).
    CLIProviderType provider = CLIProviderType::Claude;
    // Why the session's child could not be started (for StartFailed).
    QString reason;

    static ProcessManagerError cliNotFound(CLIProviderType provider) { return {Kind::CliNotFound, provider, QString()}; }
    static ProcessManagerError concurrencyLimitReached() { return {Kind::ConcurrencyLimitReached, CLIProviderType::Claude, QString()}; }
    static ProcessManagerError noResumeId() { return {Kind::NoResumeId, CLIProviderType::Claude, QString()}; }
    static ProcessManagerError startFailed(const QString& reason)
    {
        return {Kind::StartFailed, CLIProviderType::Claude, reason};
    }
};

// The one wording of a refused launch for the user.
Failure failureOf(const ProcessManagerError& error);
