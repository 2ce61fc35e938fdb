#pragma once

#include "Agent.h"
#include "AgentSession.h"
#include "EditorPreferences.h"
#include "FileTreeState.h"
#include "FileNoticeState.h"
#include "GitState.h"
#include "NewestRequest.h"
#include "Project.h"
#include "Result.h"
#include "RuntimeClock.h"
#include "Skill.h"

#include <QObject>
#include <QString>
#include <QUuid>

#include <functional>
#include <memory>
#include <optional>
#include <variant>

class AgentCatalog;
class AgentConfigService;
class AgentMemoryService;
class AgentProcessManager;
class AgentRelationService;
class AppStateCatalogBridge;
class CatalogueLoader;
class CodexSyncService;
class AppStateCloudTriggerPanes;
class CloudTriggerService;
class CloudTriggerState;
class FileTabsState;
class FileWatcherService;
class SessionHistoryReader;
class PresetState;
class WorkingCopies;
class MemoryDatabaseManager;
class MemoryExtractionQueue;
class MemoryExtractor;
class MemoryState;
class NotificationHooks;
class NoticeChannel;
struct MemoryExtractionJob;
class OpenFileReader;
class FileTreeActions;
class OpenFileWatcherService;
class OrgChartState;
class PanesState;
class ScheduleManager;
class ScheduleActions;
class ScheduleReader;
class SessionControlServer;
class SessionHistoryService;
class SessionTabsState;
class SkillCatalog;
class SkillConfigService;
class SkillUsageService;
class SessionProcesses;
class SkillUsageState;
class CodexSkillSync;
class StoreServices;
struct SessionControlRequest;
struct SessionControlResponse;
class WorkspaceScope;
class WindowState;
class Catalogues;
class Navigation;
class DefinitionEditing;
class SessionLauncher;
class SessionActions;
class FileOperations;

// The central store: every piece of state that more than one view or service needs, and the one
// instance of every long-lived service. It is built once, before any window, lives on the GUI thread
// and is used there only.
//
// The state of a subsystem is an object of its own (the panes, the session tabs, the file tabs, the file
// tree, git, the editor preferences, ...), owned by the store and reached through an accessor, with its
// own fields and change signals.
//
// Every field has a getter, a setter and a change signal named after it. A setter stores the value and
// announces it only when it differs from the old one. Agents compare by id, so assigning a changed copy
// of the same agent is stored without an announcement.
class AppState : public QObject {
    Q_OBJECT

public:
    // When the agent and skill catalogues are first read: before the constructor returns, or on a
    // worker, so that the window can show first (the lists fill when the reading arrives; the schedule
    // files are then read on a worker too); AfterWindow starts the catalogues' worker only at
    // startCatalogueLoad(), so that it takes nothing from the window's build.
    enum class CatalogueLoad { Now, InBackground, AfterWindow };

    // Builds the state objects and the services and runs the start-up steps. A control
    // request or watcher event that arrives meanwhile is handled once construction has returned.
    // Every delay of the store and of what it builds runs on `clock`, which outlives the store.
    explicit AppState(RuntimeClock& clock, QObject* parent = nullptr, CatalogueLoad catalogueLoad = CatalogueLoad::Now);
    ~AppState() override;
    // Starts the catalogues' first reading of a store built with CatalogueLoad::AfterWindow; nothing
    // for any other, or a second time.
    void startCatalogueLoad();

    // The state objects.
    FileTreeState& fileTree() { return m_fileTree; }
    const FileTreeState& fileTree() const { return m_fileTree; }
    // The operations on the tree's items (copy, cut, paste, move, trash, rename, listing).
    FileTreeActions& fileActions() const { return *m_fileActions; }
    GitState& git() { return m_git; }
    const GitState& git() const { return m_git; }
    OrgChartState& orgChart() const { return *m_orgChart; }
    FileNoticeState& fileNotices() { return m_fileNotices; }
    EditorPreferences& editorPreferences() { return m_editorPreferences; }
    const EditorPreferences& editorPreferences() const { return m_editorPreferences; }
    CloudTriggerState& cloudTriggers() const { return *m_cloudTriggers; }
    // The two panes, which one is active, and the active pane's fields.
    PanesState& panes() const { return *m_panes; }
    // The session tabs, the creation running in one, the chat controllers, the handoff prompts.
    SessionTabsState& sessionTabs() const { return *m_sessionTabs; }
    // The open file tabs, their texts and the file in conflict with its disk copy.
    FileTabsState& fileTabs() const { return *m_fileTabs; }
    // The agent and skill working copies and the agent editor's text.
    WorkingCopies& copies() const { return *m_copies; }
    // The session and shell presets.
    PresetState& presets() const { return *m_presets; }
    // The session history, as the views read it.
    const SessionHistoryReader& history() const;
    // The registered projects, the workspace scope and the window title.
    WorkspaceScope& scope() const { return *m_scope; }
    // The sidebar's tab, the error alert and the toast.
    WindowState& window() const { return *m_window; }
    // The agent and skill catalogues, their relations and the lists made of them.
    Catalogues& catalogues() const { return *m_catalogues; }
    // Selecting agents, skills and sessions; the panes' editor and settings tabs; the split.
    Navigation& navigation() const { return *m_navigation; }
    // Saving and reverting the edited definitions and the agent editor; the Save command.
    DefinitionEditing& editing() const { return *m_editing; }
    // Starting, resuming, forking and duplicating sessions.
    SessionLauncher& launcher() const { return *m_launcher; }
    // Closing, renaming and sharing session tabs, and the state each shows.
    SessionActions& sessionActions() const { return *m_sessionActions; }
    // Opening, saving and closing files, terminal links, new files and folders.
    FileOperations& files() const { return *m_files; }

    // The control channel: one request from an agent's helper tool, answered without alerts through
    // `reply`, at once or (for a file to read) once the work is done.
    void handleSessionControlRequest(const SessionControlRequest& request,
                                     const std::function<void(const SessionControlResponse&)>& reply);

    // The views' delays run on it too.
    RuntimeClock& clock() const { return m_clock; }
    // The sessions' children: records, terminals and turns, for the views to read.
    SessionProcesses& sessionProcesses() const { return *m_sessionProcesses; }
    SkillUsageState& skillUsage() const { return *m_skillUsage; }
    const CodexSkillSync& codexSkillSync() const { return *m_codexSkillSync; }
    // The notification hooks in the agent tool's settings file.
    const NotificationHooks& notificationHooks() const { return *m_notificationHooks; }
    // The local schedules, as the views read them.
    const ScheduleReader& schedules() const;
    // Adding, editing, reordering, running and deleting schedules.
    ScheduleActions& scheduleActions() const { return *m_scheduleActions; }
    // The memory card's list, the extraction state and the memory operations.
    MemoryState& memory() const { return *m_memory; }
    SessionHistoryService& sessionHistoryService() const { return *m_sessionHistoryService; }
    // The services themselves, for the app's composition, tests and benchmarks (StoreServices.h).
    StoreServices services() const;

    // Quitting: sessions that end from now on have their memories extracted at the next start, and the
    // memory work still under way stops waiting for a database another program holds locked.
    void closeMemoryExtraction();

private:
    void setupFileWatcher();
    void registerWatchDirectories();
    void registerProjectWatchDirectories(const Project& project);
    void setupMemoryExtraction();
    void handleSessionTerminated(const QUuid& sessionId, const std::optional<QString>& terminalText,
                                 const std::optional<QUuid>& agentId);
    // The agent of an ended session, by its definition file's path (tab, history, process record),
    // else by the id the process manager reported.
    std::optional<Agent> memoryAgentOfSession(const QUuid& sessionId, const std::optional<QUuid>& agentId) const;
    // Starts extracting the ended session's memories when its agent's memory is on.
    void startMemoryExtraction(const QUuid& sessionId, const std::optional<QString>& terminalText,
                               const std::optional<QUuid>& agentId);
    void runMemoryExtraction(const MemoryExtractionJob& job);
    void finishMemoryExtraction(const QUuid& sessionId);
    void runPendingMemoryExtraction(const MemoryExtractionJob& job);
    void handleResumeIdDetected(const QUuid& sessionId, const QString& resumeId);
    void setupScheduleManager(CatalogueLoad catalogueLoad);
    // The repeating schedule check and the catch-up after it; once.
    void startScheduleChecks();
    void setupGitHeadWatcher();
    // Ties the git state to the scope, the catalogues, the file tree and the tool lookup.
    void setupGitState();
    void setupShellPresetWatcher();
    void repairSkillUsageHook();
    void syncMemoriesToDatabase();
    void processPendingMemoryExtractions();
    void performLoadFileTree();
    void refreshGitStatus();
    void handleOpenFileChanged(const QUuid& fileId);

    // Selection and tabs.
    // Reloads what depends on the workspace scope, after a change of scope.
    void reloadForScope();
    // What the start-up does once the catalogues are filled.
    void finishCatalogueLoad();

    // Control channel.
    void setupSessionControlServer();
    void handleOpenFileRequest(const SessionControlRequest& request,
                               const std::function<void(const SessionControlResponse&)>& reply);
    void handlePreviewRequest(const SessionControlRequest& request,
                              const std::function<void(const SessionControlResponse&)>& reply);
    SessionControlResponse handleStatusHookRequest(const SessionControlRequest& request);
    SessionControlResponse handleAddProjectRequest(const SessionControlRequest& request);
    void handleSessionSplitRequest(const SessionControlRequest& request,
                                   const std::function<void(const SessionControlResponse&)>& reply);
    // A split's new session of a named agent (found by SplitAgentResolver): `launched` hears its id, or
    // why none was started.
    void launchSplitAgent(const QString& name, const std::optional<QString>& workingDirectory,
                          const std::optional<QString>& callerDirectory,
                          std::function<void(const Result<QUuid>&)> launched);
    // A split's new `claude` session without an agent file, named by the title: its id, or why none was
    // started.
    Result<QUuid> startPlainSplitSession(const QString& title, const std::optional<QString>& workingDirectory,
                                         const std::optional<QString>& model);
    // The model the tab's `claude` conversation last answered with, from its transcript.
    std::optional<QString> runningClaudeModel(const AgentSession& tab) const;

    friend class StoreServices;


    RuntimeClock& m_clock;
    std::unique_ptr<PanesState> m_panes;
    std::unique_ptr<SessionTabsState> m_sessionTabs;
    std::unique_ptr<FileTabsState> m_fileTabs;
    FileTreeState m_fileTree;
    GitState m_git;
    // Only the newest change of scope refreshes git once its tree is listed.
    NewestRequest m_scopeReloads;
    std::unique_ptr<OrgChartState> m_orgChart;
    std::unique_ptr<WorkingCopies> m_copies;
    std::unique_ptr<PresetState> m_presets;
    FileNoticeState m_fileNotices;
    EditorPreferences m_editorPreferences;

    std::unique_ptr<AgentProcessManager> m_processManager;
    std::unique_ptr<AgentConfigService> m_configService;
    std::unique_ptr<SkillConfigService> m_skillConfigService;
    std::unique_ptr<FileWatcherService> m_fileWatcher;
    std::unique_ptr<OpenFileWatcherService> m_openFileWatcher;
    std::unique_ptr<OpenFileReader> m_openFileReader;
    std::unique_ptr<FileTreeActions> m_fileActions;
    // Shared with the background memory sync, which may outlive the store.
    std::shared_ptr<AgentMemoryService> m_memoryService;
    // Refusals met by the memory services on any thread, for the file notices; silenced first when the
    // store goes.
    std::shared_ptr<NoticeChannel> m_memoryNotices;
    std::shared_ptr<MemoryDatabaseManager> m_memoryDatabaseManager;
    std::unique_ptr<MemoryState> m_memory;
    std::unique_ptr<ScheduleManager> m_scheduleManager;
    std::unique_ptr<ScheduleActions> m_scheduleActions;
    std::unique_ptr<SessionHistoryService> m_sessionHistoryService;
    std::unique_ptr<SkillUsageService> m_skillUsageService;
    std::unique_ptr<SessionControlServer> m_sessionControlServer;
    std::unique_ptr<FileWatcherService> m_gitHeadWatcher;
    std::unique_ptr<OpenFileWatcherService> m_shellPresetWatcher;
    std::shared_ptr<MemoryExtractor> m_memoryExtractor;
    // Goes before the services the extraction uses: its destructor stops a running extraction and
    // waits for it to end.
    std::unique_ptr<MemoryExtractionQueue> m_memoryExtractionQueue;
    std::unique_ptr<CloudTriggerService> m_cloudTriggerService;
    // Goes before the service, which drops the results still on their way to it.
    std::unique_ptr<AppStateCloudTriggerPanes> m_cloudTriggerPanes;
    std::unique_ptr<CloudTriggerState> m_cloudTriggers;
    std::unique_ptr<CodexSyncService> m_codexSyncService;
    std::unique_ptr<AgentRelationService> m_relationService;
    std::unique_ptr<AppStateCatalogBridge> m_catalogBridge;
    std::unique_ptr<AgentCatalog> m_agentCatalog;
    std::unique_ptr<SkillCatalog> m_skillCatalog;
    // Reads with the services above on a worker, so it goes before them.
    std::unique_ptr<CatalogueLoader> m_catalogueLoader;
    std::unique_ptr<SessionProcesses> m_sessionProcesses;
    std::unique_ptr<SkillUsageState> m_skillUsage;
    std::unique_ptr<CodexSkillSync> m_codexSkillSync;
    std::unique_ptr<NotificationHooks> m_notificationHooks;

    // The operations the views call, each group an object of its own.
    std::unique_ptr<WorkspaceScope> m_scope;
    std::unique_ptr<WindowState> m_window;
    std::unique_ptr<Catalogues> m_catalogues;
    std::unique_ptr<Navigation> m_navigation;
    std::unique_ptr<DefinitionEditing> m_editing;
    std::unique_ptr<SessionLauncher> m_launcher;
    std::unique_ptr<SessionActions> m_sessionActions;
    std::unique_ptr<FileOperations> m_files;
};
