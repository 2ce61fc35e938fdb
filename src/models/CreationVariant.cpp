/*
 * Derives the folder, tab title and watch decision of a creation from its type and provider alone,
 * without other state.
 */
#include "CreationVariant.h"

QString CreationVariant::targetSubpath() const
{
    const QString tool = provider == CLIProviderType::Codex ? QStringLiteral(".codex") : QStringLiteral(".claude");
    return tool + (type == CreationType::Skill ? QStringLiteral("/skills") : QStringLiteral("/agents"));
}

QString CreationVariant::tabName() const
{
    const bool codex = provider == CLIProviderType::Codex;
    if (type == CreationType::Skill)
        return codex ? QStringLiteral("Creating Codex skill...") : QStringLiteral("Creating skill...");
    return codex ? QStringLiteral("Creating Codex agent...") : QStringLiteral("Creating with AI...");
}

bool CreationVariant::watchesTarget() const
{
    // False only for an agent with the Codex provider; a skill is watched under either provider.
    return type == CreationType::Skill || provider == CLIProviderType::Claude;
}
