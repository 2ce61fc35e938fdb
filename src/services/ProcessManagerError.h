#pragma once

#include "CLIProviderType.h"

#include <QString>

// Why a launcher of the process manager refused to start a session, with the text shown to the user.
struct ProcessManagerError {
    enum class Kind { CliNotFound, ConcurrencyLimitReached, NoResumeId };

    Kind kind;
    // The tool that could not be found (for CliNotFound).
    CLIProviderType provider = CLIProviderType::Claude;

    static ProcessManagerError cliNotFound(CLIProviderType provider) { return {Kind::CliNotFound, provider}; }
    static ProcessManagerError concurrencyLimitReached() { return {Kind::ConcurrencyLimitReached}; }
    static ProcessManagerError noResumeId() { return {Kind::NoResumeId}; }

    QString errorDescription() const;
};
