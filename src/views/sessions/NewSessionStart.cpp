/*
 * Passes a plan to the launcher call for its kind, turning a manual plan's empty folder into no
 * folder.
 */
#include "sessions/NewSessionStart.h"

#include "SessionLauncher.h"

void NewSessionStart::run(SessionLauncher& launcher, const NewSessionPlan& plan)
{
    if (const auto* manual = std::get_if<ManualSessionPlan>(&plan)) {
        const QString& folder = manual->workingDirectory;
        launcher.startManualSession(manual->name, manual->rawCommand,
                                 folder.isEmpty() ? std::nullopt : std::optional<QString>(folder));
    } else {
        // std::get throws if the plan holds another alternative, so a new kind needs its own
        // branch.
        launcher.startStandaloneSession(std::get<StandaloneSessionPlan>(plan));
    }
}
