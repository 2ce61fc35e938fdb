#pragma once

#include "AgentModel.h"
#include "AgentScope.h"
#include "CLIProviderType.h"
#include "PermissionMode.h"

#include <QString>

#include <optional>

// What the new-agent sheet asks for.
struct NewAgentRequest {
    QString name;
    QString description;
    AgentModel model;
    AgentScope scope = AgentScope::Project;
    // The project folder of a project agent; the selected project's when absent.
    std::optional<QString> projectDirectory;
    // The per-machine working folder; empty for none.
    QString localDirectory;
    QString customFlags;
    CLIProviderType defaultProvider = CLIProviderType::Claude;
    std::optional<QString> rawCommand;
    PermissionMode permissionMode = PermissionMode::Default;
};
