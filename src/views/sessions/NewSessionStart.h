#pragma once

#include "sessions/NewSessionForm.h"

class SessionLauncher;

// Starts the session a plan describes; the store gives it a tab in the active pane, records it in the
// history and selects it. Failures reach the user through the store's error message and leave no tab
// behind.
class NewSessionStart {
public:
    static void run(SessionLauncher& launcher, const NewSessionPlan& plan);
};
