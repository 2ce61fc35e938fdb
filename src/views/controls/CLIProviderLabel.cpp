/*
 * Gives the display name; any provider other than Codex reads as "Claude Code".
 */
#include "controls/CLIProviderLabel.h"

QString CLIProviderLabel::text(CLIProviderType provider)
{
    return provider == CLIProviderType::Codex ? QStringLiteral("Codex CLI") : QStringLiteral("Claude Code");
}
