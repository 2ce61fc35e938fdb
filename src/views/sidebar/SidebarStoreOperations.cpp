#include "SidebarStoreOperations.h"

#include "AgentProcessManager.h"
#include "AppState.h"
#include "Logger.h"
#include "NewSessionForm.h"

namespace {

const Logger kLog(QStringLiteral("Sidebar"));

void reportNotYetAvailable(AppState& state, const QString& operation)
{
    kLog.warning(QStringLiteral("%1 is not available in this build").arg(operation));
    state.setErrorMessage(QStringLiteral("%1 is not available in this build yet.").arg(operation));
}

}  // namespace

QList<CLIProviderType> SidebarStoreOperations::availableCLIProviders(AppState& state)
{
    return state.availableCLIProviders();
}

std::optional<QUuid> SidebarStoreOperations::startStandalone(AppState& state, const StandaloneSessionPlan& plan)
{
    const AgentProcessManager::LaunchResult result = state.processManager().startStandalone(
        plan.model, plan.permissionMode, plan.workingDirectory, plan.systemPrompt, plan.customFlags, plan.provider);
    if (const auto* error = std::get_if<ProcessManagerError>(&result)) {
        state.setErrorMessage(error->errorDescription());
        return std::nullopt;
    }
    return std::get<QUuid>(result);
}

void SidebarStoreOperations::startManualSession(AppState& state, const QString& name, const QString& rawCommand,
                                                const QString& workingDirectory)
{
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

void SidebarStoreOperations::deleteHistoryRecord(AppState& state, const QUuid&)
{
    reportNotYetAvailable(state, QStringLiteral("Deleting a history entry"));
}

void SidebarStoreOperations::startSessionPreset(AppState& state, const SessionPreset&)
{
    reportNotYetAvailable(state, QStringLiteral("Starting a session preset"));
}

void SidebarStoreOperations::deleteSessionPreset(AppState& state, const SessionPreset&)
{
    reportNotYetAvailable(state, QStringLiteral("Deleting a session preset"));
}

void SidebarStoreOperations::moveSessionPreset(AppState&, const QUuid&, const QUuid&)
{
    // Called for every row a drag passes over, so it is not worth an alert each time.
    kLog.warning(QStringLiteral("Reordering session presets is not available in this build"));
}

void SidebarStoreOperations::loadFileTree(AppState&)
{
    kLog.warning(QStringLiteral("Reloading the file tree is not available in this build"));
}
