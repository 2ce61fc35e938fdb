/*
 * Carries the choices for one such session as plain values, with defaults for mode and provider;
 * an empty optional means that nothing was chosen.
 */
#pragma once

#include "AgentModel.h"
#include "CLIProviderType.h"
#include "PermissionMode.h"

#include <QString>

#include <optional>

// An agent-tool session that belongs to no agent definition.
struct StandaloneSessionPlan {
    QString name;
    AgentModel model;
    PermissionMode permissionMode = PermissionMode::Default;
    std::optional<QString> workingDirectory;
    std::optional<QString> systemPrompt;
    std::optional<QString> customFlags;
    CLIProviderType provider = CLIProviderType::Claude;
};
