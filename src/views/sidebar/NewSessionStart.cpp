/*
 * Passes a session plan to the launcher, by the kind of plan the variant holds.
 */
#include "NewSessionStart.h"

#include "AppState.h"
#include "SessionLauncher.h"

void NewSessionStart::run(AppState& state, const NewSessionPlan& plan)
{
    if (const auto* manual = std::get_if<ManualSessionPlan>(&plan)) {
        const QString& folder = manual->workingDirectory;
        // An empty folder is handed on as no folder, not as an empty path.
        state.launcher().startManualSession(manual->name, manual->rawCommand,
                                 folder.isEmpty() ? std::nullopt : std::optional<QString>(folder));
    } else {
        state.launcher().startStandaloneSession(std::get<StandaloneSessionPlan>(plan));
    }
}
