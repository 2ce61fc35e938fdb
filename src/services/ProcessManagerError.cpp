/*
 * Turns a refused launch into the user's text by its kind and wraps that text in a Failure.
 */
#include "ProcessManagerError.h"

namespace {

QString describe(const ProcessManagerError& error)
{
    using Kind = ProcessManagerError::Kind;
    // There is no default case, so a compiler that checks enum switches can point out a kind added
    // without a text.
    switch (error.kind) {
    case Kind::CliNotFound: {
        // Any provider other than Codex gets the Claude wording.
        const bool codex = error.provider == CLIProviderType::Codex;
        return QStringLiteral("Could not find the '") + (codex ? QStringLiteral("codex") : QStringLiteral("claude"))
            + QStringLiteral("' CLI binary. Please install ")
            + (codex ? QStringLiteral("Codex CLI") : QStringLiteral("Claude Code"))
            + QStringLiteral(" or set the path in Settings.");
    }
    case Kind::ConcurrencyLimitReached:
        return QStringLiteral("Maximum number of concurrent agents reached. Stop an existing session or increase "
                              "the limit in Settings.");
    case Kind::NoResumeId:
        return QStringLiteral("No resume ID available for this session.");
    case Kind::StartFailed:
        // The full stop is added here, so the reason is expected without one.
        return error.reason + QStringLiteral(". Check the login shell (the SHELL variable) and try again.");
    }
    return QString();
}

}  // namespace

Failure failureOf(const ProcessManagerError& error)
{
    return Failure(describe(error));
}
