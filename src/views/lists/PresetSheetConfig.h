#pragma once

#include "AgentSession.h"

#include <QUuid>

#include <optional>

// What raises a preset sheet: a new id at every raise, so the sheet always opens with fresh fields;
// the preset to edit (none for a new one) and a running session to fill a new preset from.
template <typename Preset>
struct PresetSheetConfig {
    QUuid id = QUuid::createUuid();
    std::optional<Preset> editing;
    std::optional<AgentSession> saveFromSession;
};
