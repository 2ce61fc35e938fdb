#include "AppState.h"

#include "OrgChartState.h"

#include "AgentCatalog.h"
#include "AgentConfigService.h"
#include "AgentProcessManager.h"
#include "AgentRelationService.h"
#include "AppStateCatalogBridge.h"
#include "CLIProviderAvailability.h"
#include "AgentMemoryService.h"
#include "AppStateCloudTriggerPanes.h"
#include "CloudTriggerService.h"
#include "CloudTriggerState.h"
#include "CodexSyncService.h"
#include "FileTreeActions.h"
#include "HistoryState.h"
#include "FileWatcherService.h"
#include "MemoryDatabaseManager.h"
#include "MemoryExtractionQueue.h"
#include "MemoryExtractor.h"
#include "MemoryState.h"
#include "NoticeChannel.h"
#include "OpenFileReader.h"
#include "OpenFileWatcherService.h"
#include "PresetState.h"
#include "ScheduleManager.h"
#include "ScheduleState.h"
#include "SessionControlServer.h"
#include "SessionHistoryService.h"
#include "SkillCatalog.h"
#include "SkillConfigService.h"
#include "SkillUsageService.h"
#include "WorkingCopies.h"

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

void AppState::setProjects(const QList<Project>& value)
{
    assignIfChanged(m_projects, value, &AppState::projectsChanged);
}

void AppState::setProjectSelection(const ProjectSelection& value)
{
    assignIfChanged(m_projectSelection, value, &AppState::projectSelectionChanged);
}

void AppState::setPrimaryPane(const PaneState& value)
{
    assignAndNotify(m_primaryPane, value, &AppState::primaryPaneChanged);
}

void AppState::setSecondaryPane(const std::optional<PaneState>& value)
{
    assignAndNotify(m_secondaryPane, value, &AppState::secondaryPaneChanged);
}

void AppState::setActivePaneId(PaneID value)
{
    assignIfChanged(m_activePaneId, value, &AppState::activePaneIdChanged);
}

void AppState::setDraggingTabSourcePane(const std::optional<PaneID>& value)
{
    assignIfChanged(m_draggingTabSourcePane, value, &AppState::draggingTabSourcePaneChanged);
}



void AppState::setActiveSessions(const QList<AgentSession>& value)
{
    assignAndNotify(m_activeSessions, value, &AppState::activeSessionsChanged);
}

void AppState::setCreationSession(const std::optional<CreationSession>& value)
{
    assignAndNotify(m_creationSession, value, &AppState::creationSessionChanged);
}

void AppState::setIsTabSortEnabled(bool value)
{
    assignIfChanged(m_isTabSortEnabled, value, &AppState::isTabSortEnabledChanged);
}

void AppState::setSidebarTab(SidebarTab value)
{
    assignIfChanged(m_sidebarTab, value, &AppState::sidebarTabChanged);
}

void AppState::setOpenFiles(const QList<OpenFile>& value)
{
    assignIfChanged(m_openFiles, value, &AppState::openFilesChanged);
}

void AppState::setFileConflictFileId(const std::optional<QUuid>& value)
{
    assignIfChanged(m_fileConflictFileId, value, &AppState::fileConflictFileIdChanged);
}



void AppState::setErrorMessage(const std::optional<QString>& value)
{
    assignIfChanged(m_errorMessage, value, &AppState::errorMessageChanged);
}

void AppState::setToastMessage(const std::optional<QString>& value)
{
    assignIfChanged(m_toastMessage, value, &AppState::toastMessageChanged);
}

const QSet<QUuid>& AppState::memoryExtractingSessions() const
{
    return m_memory->extractingSessions();
}



void AppState::setChatManagers(const QHash<QUuid, ChatSessionManager*>& value)
{
    assignAndNotify(m_chatManagers, value, &AppState::chatManagersChanged);
}
