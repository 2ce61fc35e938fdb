/*
 * Reads the extraction's provider and model from the shared settings on each call, so a changed
 * setting applies to the next call without a restart.
 */
#include "MemoryExtractionSettings.h"

#include "Settings.h"
#include "SharedSettingKeys.h"

namespace MemoryExtractionSettings {

CLIProviderType provider()
{
    const QString stored = Settings::shared().value(SharedSettingKeys::memoryExtractionProvider);
    return stored == QLatin1String("codex") ? CLIProviderType::Codex : CLIProviderType::Claude;
}

AgentModel model(CLIProviderType provider)
{
    // Each provider has its own model key, so switching providers does not overwrite the other's
    // choice.
    const auto& key = provider == CLIProviderType::Codex ? SharedSettingKeys::memoryExtractionCodexModel
                                                         : SharedSettingKeys::memoryExtractionClaudeModel;
    return AgentModel::from(Settings::shared().value(key));
}

QString describe(CLIProviderType provider, const AgentModel& model)
{
    return toRaw(provider) + QLatin1Char('/') + model.rawValue();
}

}  // namespace MemoryExtractionSettings
