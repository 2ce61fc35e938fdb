#pragma once

#include "NewSessionForm.h"

#include <QUuid>

#include <optional>

class AppState;

// Starts the session a plan describes; the store gives it a tab in the active pane, records it in the
// history and selects it. Failures reach the user through the store's error message and leave no tab
// behind.
class NewSessionStart {
public:
    static void run(AppState& state, const NewSessionPlan& plan);
    // The id of the new tab; none when the start failed.
    static std::optional<QUuid> runStandalone(AppState& state, const StandaloneSessionPlan& plan);
};
