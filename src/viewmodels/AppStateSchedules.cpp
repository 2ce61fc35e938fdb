#include "AppState.h"

#include "AgentProcessManager.h"
#include "CatalogueLoader.h"
#include "ScheduleManager.h"
#include "SessionHistoryService.h"
#include "Catalogues.h"
#include "FileOperations.h"
#include "SessionActions.h"
#include "SessionLauncher.h"
#include "WorkspaceScope.h"

void AppState::setupScheduleManager(CatalogueLoad catalogueLoad)
{
    QStringList projectPaths;
    for (const Project& project : scope().projects())
        projectPaths.append(project.folderPath());
    m_scheduleManager->onExecute = [this](const QString& agentName, const std::optional<QString>& agentFilePath,
                                          const QString&, const QUuid& scheduleId, ScheduleManager::Started started) {
        launcher().startScheduledSession(agentName, agentFilePath, scheduleId, std::move(started));
    };
    m_scheduleManager->onSendPrompt = [this](const QUuid& sessionId, const QString& text) {
        // The manager ends the prompt with the carriage return that submits it.
        sessionActions().submitPrompt(sessionId, text.endsWith(QLatin1Char('\r')) ? text.chopped(1) : text);
    };
    m_processManager->onOpenLinkRequested = [this](const QUuid& sessionId, const QString& link) {
        return files().openTerminalLink(link, sessionId);
    };
    m_processManager->onStatusChanged = [this](const QUuid& sessionId, const AgentProcessStatus& status) {
        if (status.statusCase() != AgentProcessStatus::Case::WaitingForInput)
            return;
        m_scheduleManager->handleSessionBecameIdle(sessionId);
        sessionActions().deliverPendingHandoffPrompt(sessionId);
    };
    // Read with the catalogues: on a worker when the window is not to wait for them.
    if (catalogueLoad == CatalogueLoad::Now)
        m_scheduleManager->load(projectPaths);
    else
        m_scheduleManager->loadInBackground(projectPaths);
    // A check before the agent list is read would find no agent and record a failure for every due
    // schedule: the checks start once the catalogue is there (finishCatalogueLoad).
    if (!m_catalogueLoader->isLoading())
        startScheduleChecks();
}

void AppState::startScheduleChecks()
{
    if (m_scheduleManager->isCheckTimerRunning())
        return;
    m_scheduleManager->startCheckTimer();
    m_clock.runAfter(ScheduleManager::kCatchUpDelay, this, [this] { m_scheduleManager->executeMissedSchedules(); });
}
