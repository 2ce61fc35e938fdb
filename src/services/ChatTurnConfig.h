#pragma once

#include "AgentModel.h"
#include "PermissionMode.h"

#include <QString>

#include <optional>

// What one chat turn runs with, fixed when the turn starts so that nothing done meanwhile changes it.
struct ChatTurnConfig {
    // The `claude` executable; empty to look it up (off the GUI thread) when the turn starts.
    QString claudePath;
    std::optional<QString> agentName;
    AgentModel model;
    PermissionMode permissionMode = PermissionMode::Default;
    std::optional<QString> workingDirectory;
    std::optional<QString> memoryContext;
    // The `defaultModel` setting as it read when the turn started (for a model that inherits).
    QString defaultModel;
    // The agent tool's session to resume; none starts a new one.
    std::optional<QString> resumeId;
    QString prompt;
};
