#include "AppState.h"
#include "PanesState.h"
#include "SessionTabsState.h"
#include "FileTabsState.h"

#include "OrgChartState.h"

#include "AgentCatalog.h"
#include "AgentConfigService.h"
#include "AgentProcessManager.h"
#include "AgentRelationService.h"
#include "AppStateCatalogBridge.h"
#include "CatalogueLoader.h"
#include "CLIProviderAvailability.h"
#include "AgentMemoryService.h"
#include "AppStateCloudTriggerPanes.h"
#include "CloudTriggerService.h"
#include "CloudTriggerState.h"
#include "CodexSkillSync.h"
#include "CodexSyncService.h"
#include "FileTreeActions.h"
#include "FileWatcherService.h"
#include "MemoryDatabaseManager.h"
#include "MemoryExtractionQueue.h"
#include "MemoryExtractor.h"
#include "MemoryState.h"
#include "NoticeChannel.h"
#include "NotificationHooks.h"
#include "OpenFileReader.h"
#include "OpenFileWatcherService.h"
#include "PresetState.h"
#include "ScheduleManager.h"
#include "ScheduleActions.h"
#include "SessionControlServer.h"
#include "SessionHistoryService.h"
#include "SessionProcesses.h"
#include "SkillCatalog.h"
#include "SkillConfigService.h"
#include "SkillUsageService.h"
#include "SkillUsageState.h"
#include "StoreServices.h"

StoreServices AppState::services() const
{
    return StoreServices(*this);
}

const SessionHistoryReader& AppState::history() const
{
    return *m_sessionHistoryService;
}

const ScheduleReader& AppState::schedules() const
{
    return *m_scheduleManager;
}
#include "WorkingCopies.h"
#include "Catalogues.h"
#include "DefinitionEditing.h"
#include "FileOperations.h"
#include "Navigation.h"
#include "SessionActions.h"
#include "SessionLauncher.h"
#include "WindowState.h"
#include "WorkspaceScope.h"

AppState::~AppState()
{
    // The services go with the store; none of them may call back into a store that is half gone.
    // Requests still in flight are closed unanswered. Git's workers use the tool lookup of the process
    // manager, which goes before the git state does.
    m_memoryNotices->listen(nullptr);
    m_git.shutDown();
    m_sessionControlServer.reset();
    m_processManager->onSessionTerminated = nullptr;
    m_processManager->onResumeIdDetected = nullptr;
    m_processManager->onStatusChanged = nullptr;
    m_processManager->onOpenLinkRequested = nullptr;
    m_scheduleManager->onExecute = nullptr;
    m_scheduleManager->onSendPrompt = nullptr;
}









