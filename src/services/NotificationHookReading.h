#pragma once

#include "ClaudeSettingsError.h"

#include <QString>

#include <optional>

// What the tools' settings file holds for one notification event, read once with the others.
struct NotificationHookReading {
    // Why the file could not be used; then nothing is stored.
    std::optional<ClaudeSettingsError> fileError;
    bool stored = false;
    std::optional<QString> message;
    std::optional<QString> sound;
};
