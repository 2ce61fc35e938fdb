#pragma once

#include "AgentModel.h"
#include "CLIProviderType.h"

// Which tool and model run the memory extraction, as the settings say at the moment of asking.
namespace MemoryExtractionSettings {

// Codex only for exactly "codex"; anything else means Claude.
CLIProviderType provider();
AgentModel model(CLIProviderType provider);
// "<provider>/<model>" as the extraction's log lines name them.
QString describe(CLIProviderType provider, const AgentModel& model);

}  // namespace MemoryExtractionSettings
