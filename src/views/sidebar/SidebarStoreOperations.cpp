/*
 * Passes the sidebar's requests on to AppState, keeping no state of its own. Most calls go
 * straight to a store method of the same name; a standalone start goes to the process manager and
 * the deletion of a history record to the history service. Two methods also translate:
 * startStandalone turns a launch result into an optional id, and startManualSession turns an empty
 * directory into no directory.
 */
#include "SidebarStoreOperations.h"

#include "AgentProcessManager.h"
#include "AppState.h"
#include "NewSessionForm.h"
#include "SessionHistoryService.h"

QList<CLIProviderType> SidebarStoreOperations::availableCLIProviders(AppState& state)
{
    return state.availableCLIProviders();
}

std::optional<QUuid> SidebarStoreOperations::startStandalone(AppState& state, const StandaloneSessionPlan& plan)
{
    const AgentProcessManager::LaunchResult result = state.processManager().startStandalone(
        plan.model, plan.permissionMode, plan.workingDirectory, plan.systemPrompt, plan.customFlags, plan.provider);
    // The result is a variant, and get_if gives null unless it holds an error. The error is stored
    // before returning because the caller sees only an empty optional, without the reason.
    if (const auto* error = std::get_if<ProcessManagerError>(&result)) {
        state.setErrorMessage(error->errorDescription());
        return std::nullopt;
    }
    // Reached only when no error was held; std::get would throw if the variant held anything but
    // the id.
    return std::get<QUuid>(result);
}

void SidebarStoreOperations::startManualSession(AppState& state, const QString& name, const QString& rawCommand,
                                                const QString& workingDirectory)
{
    // An empty string means that no directory was chosen: "" is passed as nullopt, "/tmp" as an
    // optional holding "/tmp". The store can thus tell a missing directory from a given one.
    state.startManualSession(name, rawCommand,
                             workingDirectory.isEmpty() ? std::nullopt : std::optional<QString>(workingDirectory));
}

void SidebarStoreOperations::startAgent(AppState& state, const Agent& agent)
{
    state.startAgent(agent);
}

void SidebarStoreOperations::selectSession(AppState& state, const QUuid& sessionId)
{
    state.selectSession(sessionId);
}

void SidebarStoreOperations::renameSession(AppState& state, const QUuid& sessionId, const QString& name)
{
    state.renameSession(sessionId, name);
}

void SidebarStoreOperations::closeTab(AppState& state, const QUuid& sessionId)
{
    state.closeTab(sessionId);
}

void SidebarStoreOperations::resumeFromHistory(AppState& state, const SessionRecord& record)
{
    state.resumeFromHistory(record);
}

void SidebarStoreOperations::forkFromHistory(AppState& state, const SessionRecord& record)
{
    state.forkFromHistory(record);
}

void SidebarStoreOperations::deleteHistoryRecord(AppState& state, const QUuid& recordId)
{
    state.sessionHistoryService().deleteRecord(recordId);
}

void SidebarStoreOperations::startSessionPreset(AppState& state, const SessionPreset& preset)
{
    state.startSessionPreset(preset);
}

void SidebarStoreOperations::deleteSessionPreset(AppState& state, const SessionPreset& preset)
{
    state.deleteSessionPreset(preset);
}

void SidebarStoreOperations::moveSessionPreset(AppState& state, const QUuid& fromId, const QUuid& toId)
{
    state.moveSessionPreset(fromId, toId);
}

void SidebarStoreOperations::loadFileTree(AppState& state)
{
    state.loadFileTree();
}
