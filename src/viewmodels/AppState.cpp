#include "AppState.h"

#include "AgentCatalog.h"
#include "AgentConfigService.h"
#include "AgentProcessManager.h"
#include "AgentRelationService.h"
#include "AppStateCatalogBridge.h"
#include "CLIProviderAvailability.h"
#include "AgentMemoryService.h"
#include "CloudTriggerService.h"
#include "CodexSyncService.h"
#include "FileWatcherService.h"
#include "GitService.h"
#include "MemoryDatabaseManager.h"
#include "MemoryExtractor.h"
#include "OpenFileReader.h"
#include "OpenFileWatcherService.h"
#include "ScheduleManager.h"
#include "SessionControlServer.h"
#include "SessionHistoryService.h"
#include "Settings.h"
#include "SkillCatalog.h"
#include "SkillConfigService.h"
#include "SkillUsageService.h"

namespace {

const SettingKey<QString> kPreferredEditorBundleId {"preferredEditorBundleId", QString()};
const SettingKey<bool> kEditorShowLineNumbers {"editorShowLineNumbers", true};
const SettingKey<bool> kEditorWordWrap {"editorWordWrap", false};

}  // namespace

AppState::~AppState()
{
    // The services go with the store; none of them may call back into a store that is half gone.
    // Requests still in flight are closed unanswered.
    m_sessionControlServer.reset();
    m_processManager->onSessionTerminated = nullptr;
    m_processManager->onResumeIdDetected = nullptr;
    m_processManager->onStatusChanged = nullptr;
    m_processManager->onOpenLinkRequested = nullptr;
    m_scheduleManager->onExecute = nullptr;
    m_scheduleManager->onSendPrompt = nullptr;
}

void AppState::readStoredPreferences()
{
    Settings& settings = Settings::shared();
    if (settings.contains(QLatin1String(kPreferredEditorBundleId.name)))
        m_preferredEditorBundleId = settings.value(kPreferredEditorBundleId);
    if (settings.contains(QLatin1String(kEditorShowLineNumbers.name)))
        m_editorShowLineNumbers = settings.value(kEditorShowLineNumbers);
    if (settings.contains(QLatin1String(kEditorWordWrap.name)))
        m_editorWordWrap = settings.value(kEditorWordWrap);
}

// The three editor preferences write themselves on every assignment, also of the value they hold.

void AppState::setPreferredEditorBundleId(const std::optional<QString>& value)
{
    const bool differs = m_preferredEditorBundleId != value;
    m_preferredEditorBundleId = value;
    if (value)
        Settings::shared().setValue(kPreferredEditorBundleId, *value);
    else
        Settings::shared().remove(QLatin1String(kPreferredEditorBundleId.name));
    if (differs)
        emit preferredEditorBundleIdChanged();
}

void AppState::setEditorShowLineNumbers(bool value)
{
    const bool differs = m_editorShowLineNumbers != value;
    m_editorShowLineNumbers = value;
    Settings::shared().setValue(kEditorShowLineNumbers, value);
    if (differs)
        emit editorShowLineNumbersChanged();
}

void AppState::setEditorWordWrap(bool value)
{
    const bool differs = m_editorWordWrap != value;
    m_editorWordWrap = value;
    Settings::shared().setValue(kEditorWordWrap, value);
    if (differs)
        emit editorWordWrapChanged();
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

void AppState::setEditingAgent(const std::optional<Agent>& value)
{
    assignIfChanged(m_editingAgent, value, &AppState::editingAgentChanged);
}

void AppState::setEditingSkill(const std::optional<Skill>& value)
{
    assignIfChanged(m_editingSkill, value, &AppState::editingSkillChanged);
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

void AppState::setFileTreeRoots(const QList<std::shared_ptr<FileNode>>& value)
{
    assignAndNotify(m_fileTreeRoots, value, &AppState::fileTreeRootsChanged);
}

void AppState::setOpenFiles(const QList<OpenFile>& value)
{
    assignIfChanged(m_openFiles, value, &AppState::openFilesChanged);
}

void AppState::setFileConflictFileId(const std::optional<QUuid>& value)
{
    assignIfChanged(m_fileConflictFileId, value, &AppState::fileConflictFileIdChanged);
}

void AppState::setShowingFileCreationAlert(bool value)
{
    assignIfChanged(m_showingFileCreationAlert, value, &AppState::showingFileCreationAlertChanged);
}

void AppState::setFileCreationIsDirectory(bool value)
{
    assignIfChanged(m_fileCreationIsDirectory, value, &AppState::fileCreationIsDirectoryChanged);
}

void AppState::setFileCreationParentNode(const std::shared_ptr<FileNode>& value)
{
    assignAndNotify(m_fileCreationParentNode, value, &AppState::fileCreationParentNodeChanged);
}

void AppState::setFileCreationName(const QString& value)
{
    assignIfChanged(m_fileCreationName, value, &AppState::fileCreationNameChanged);
}

void AppState::setRenamingNodeId(const std::optional<QUuid>& value)
{
    assignIfChanged(m_renamingNodeId, value, &AppState::renamingNodeIdChanged);
}

void AppState::setSelectedTreeNodeIds(const QSet<QUuid>& value)
{
    assignIfChanged(m_selectedTreeNodeIds, value, &AppState::selectedTreeNodeIdsChanged);
}

void AppState::setTreeSelectionAnchorId(const std::optional<QUuid>& value)
{
    assignIfChanged(m_treeSelectionAnchorId, value, &AppState::treeSelectionAnchorIdChanged);
}

void AppState::setCutFileURLs(const QSet<QUrl>& value)
{
    assignIfChanged(m_cutFileURLs, value, &AppState::cutFileURLsChanged);
}

void AppState::setCutPasteboardChangeCount(int value)
{
    assignIfChanged(m_cutPasteboardChangeCount, value, &AppState::cutPasteboardChangeCountChanged);
}

void AppState::setEditingAgentContent(const std::optional<QString>& value)
{
    assignIfChanged(m_editingAgentContent, value, &AppState::editingAgentContentChanged);
}

void AppState::setAgentEditorHasChanges(bool value)
{
    assignIfChanged(m_agentEditorHasChanges, value, &AppState::agentEditorHasChangesChanged);
}

void AppState::setErrorMessage(const std::optional<QString>& value)
{
    assignIfChanged(m_errorMessage, value, &AppState::errorMessageChanged);
}

void AppState::setToastMessage(const std::optional<QString>& value)
{
    assignIfChanged(m_toastMessage, value, &AppState::toastMessageChanged);
}

void AppState::setMemoryExtractingSessions(const QSet<QUuid>& value)
{
    assignIfChanged(m_memoryExtractingSessions, value, &AppState::memoryExtractingSessionsChanged);
}

void AppState::setShellPresets(const QList<ShellPreset>& value)
{
    assignIfChanged(m_shellPresets, value, &AppState::shellPresetsChanged);
}

void AppState::setSessionPresets(const QList<SessionPreset>& value)
{
    assignIfChanged(m_sessionPresets, value, &AppState::sessionPresetsChanged);
}

void AppState::setGitStatus(const std::optional<GitStatus>& value)
{
    assignAndNotify(m_gitStatus, value, &AppState::gitStatusChanged);
}

void AppState::setGitBranches(const QList<GitBranch>& value)
{
    assignIfChanged(m_gitBranches, value, &AppState::gitBranchesChanged);
}

void AppState::setIsGitRepository(bool value)
{
    assignIfChanged(m_isGitRepository, value, &AppState::isGitRepositoryChanged);
}

void AppState::setGitChangedFiles(const QList<GitChangedFile>& value)
{
    assignIfChanged(m_gitChangedFiles, value, &AppState::gitChangedFilesChanged);
}

void AppState::setIsGitOperationInProgress(bool value)
{
    assignIfChanged(m_isGitOperationInProgress, value, &AppState::isGitOperationInProgressChanged);
}

void AppState::setLastGitError(const std::optional<QString>& value)
{
    assignIfChanged(m_lastGitError, value, &AppState::lastGitErrorChanged);
}

void AppState::setChatManagers(const QHash<QUuid, ChatSessionManager*>& value)
{
    assignAndNotify(m_chatManagers, value, &AppState::chatManagersChanged);
}
