/*
 * Builds the application's state object, wires its services together and runs the start-up steps.
 * Construction comes first, in dependency order, then signal connections, then loading. How the
 * catalogues are read depends on the `CatalogueLoad` mode, but each mode ends in
 * `finishCatalogueLoad`, which starts the work that needs the agent list. The session callbacks
 * set up here pass a session's end and its resume id on to history, schedules and memory
 * extraction.
 */
#include "AppState.h"
#include "Catalogues.h"
#include "DefinitionEditing.h"
#include "FileOperations.h"
#include "Navigation.h"
#include "SessionActions.h"
#include "SessionLauncher.h"
#include "WindowState.h"
#include "WorkspaceScope.h"
#include "PanesState.h"
#include "SessionTabsState.h"
#include "FileTabsState.h"

#include "OrgChartState.h"

#include "AgentConfigService.h"
#include "AgentCatalog.h"
#include "AgentMemoryService.h"
#include "AgentProcessManager.h"
#include "AgentRelationService.h"
#include "AppStateCatalogBridge.h"
#include "CatalogueLoader.h"
#include "CLIProviderAvailability.h"
#include "ClaudeSettingsService.h"
#include "FileTreeActions.h"
#include "CodexSkillSync.h"
#include "CodexSyncService.h"
#include "AppStateCloudTriggerPanes.h"
#include "CloudTriggerService.h"
#include "CloudTriggerState.h"
#include "DatabaseMemoryIndex.h"
#include "FileWatcherService.h"
#include "Logger.h"
#include "MemoryDatabaseManager.h"
#include "MemoryExtractionQueue.h"
#include "MemoryExtractor.h"
#include "MemoryState.h"
#include "NoticeChannel.h"
#include "NotificationHooks.h"
#include "OnDeviceMemoryEmbedder.h"
#include "OpenFileReader.h"
#include "OpenFileWatcherService.h"
#include "PresetState.h"
#include "SessionProcesses.h"
#include "ScheduleManager.h"
#include "ScheduleActions.h"
#include "SessionControlPrompt.h"
#include "SessionControlServer.h"
#include "SessionDiagnosticsLog.h"
#include "SessionHistoryService.h"
#include "ShellExitCode.h"
#include "SkillCatalog.h"
#include "SkillConfigService.h"
#include "SkillUsageService.h"
#include "SkillUsageState.h"
#include "TemporaryAgentsMd.h"
#include "UuidText.h"
#include "WorkingCopies.h"

#include <QDateTime>

namespace {

// Definition files and open files share the longer delay; the git head and preset watchers use the
// shorter one.
constexpr std::chrono::milliseconds kDefinitionWatchDebounce {500};
constexpr std::chrono::milliseconds kGitAndPresetWatchDebounce {300};
const Logger kResumeLog(QStringLiteral("ResumeID"));

}  // namespace

// Many members receive references to others, so the order of creation below matters. Hooks may
// name members that do not exist yet, since those are dereferenced when the hook runs, not when it
// is set.
AppState::AppState(RuntimeClock& clock, QObject* parent, CatalogueLoad catalogueLoad)
    : QObject(parent), m_clock(clock), m_fileTree(clock), m_git(clock)
{
    m_window = std::make_unique<WindowState>();
    // These helpers receive the state object while its services are still null, so their
    // constructors cannot use those services.
    m_catalogues = std::make_unique<Catalogues>(*this);
    m_navigation = std::make_unique<Navigation>(*this);
    m_editing = std::make_unique<DefinitionEditing>(*this);
    m_launcher = std::make_unique<SessionLauncher>(*this);
    m_sessionActions = std::make_unique<SessionActions>(*this);
    m_files = std::make_unique<FileOperations>(*this);
    PanesState::Hooks paneHooks;
    // This hook separates a user's move from one made by a reload; without the test, a reload
    // would run the full selection-change handling.
    paneHooks.activeAgentMoved = [this](const std::optional<QUuid>& agentId) {
        // A reload that moves the selection keeps the editing copy it has just refreshed.
        if (!catalogues().isReloadingAgents())
            navigation().handleSelectedAgentChange(agentId);
    };
    paneHooks.visibleSessionsMoved = [this](const QSet<QUuid>& visible, const QSet<QUuid>& newlyVisible) {
        navigation().pushVisibleSessions(visible, newlyVisible);
    };
    m_panes = std::make_unique<PanesState>(std::move(paneHooks));
    m_sessionTabs = std::make_unique<SessionTabsState>();
    m_fileTabs = std::make_unique<FileTabsState>();
    WorkspaceScope::Hooks scopeHooks;
    // An unfinished creation session is ended before another project opens.
    scopeHooks.projectOpening = [this] {
        if (m_sessionTabs->creationSession())
            launcher().endCreationSession();
    };
    // Watching stops on leaving a scope, and the `entered` hook then reloads for the new one.
    scopeHooks.leaving = [this] { m_fileWatcher->stopAll(); };
    scopeHooks.entered = [this] { reloadForScope(); };
    // When a project joins the view of all projects, the lists are reloaded before the watch
    // directories are registered, as those depend on what the lists name.
    scopeHooks.projectJoinedAll = [this] {
        catalogues().reloadAgents();
        catalogues().reloadSkills();
        registerWatchDirectories();
    };
    // Takes the panes, session tabs and file tabs by reference, so all three are created above.
    m_scope = std::make_unique<WorkspaceScope>(m_clock, m_fileNotices, *m_panes, *m_sessionTabs, *m_fileTabs,
                                               std::move(scopeHooks));
    connect(&m_fileTree, &FileTreeState::reloadDue, this, &AppState::performLoadFileTree);
    m_orgChart = std::make_unique<OrgChartState>(m_clock);
    m_copies = std::make_unique<WorkingCopies>();
    m_presets = std::make_unique<PresetState>(m_fileNotices);

    // Services, each right after the one before it.
    m_processManager = std::make_unique<AgentProcessManager>(m_clock, SessionDiagnosticsLog::shared());
    // Placed directly after the process manager is created, and before the remaining services.
    m_launcher->watchAvailableCLIProviders();
    m_configService = std::make_unique<AgentConfigService>();
    m_skillConfigService = std::make_unique<SkillConfigService>();
    m_fileWatcher = std::make_unique<FileWatcherService>(m_clock, kDefinitionWatchDebounce);
    m_openFileWatcher = std::make_unique<OpenFileWatcherService>(m_clock, kDefinitionWatchDebounce);
    m_openFileReader = std::make_unique<OpenFileReader>();
    m_fileActions = std::make_unique<FileTreeActions>(*this);
    m_memoryService = std::make_shared<AgentMemoryService>(m_clock);
    // One embedder is shared by the database manager and the memory index, so both work with the
    // same instance and its notices are set once.
    const auto memoryEmbedder = std::make_shared<OnDeviceMemoryEmbedder>();
    m_memoryDatabaseManager =
        std::make_shared<MemoryDatabaseManager>(m_clock, MemoryDatabaseManager::defaultBaseDirectory(), memoryEmbedder);
    m_memoryService->memoryIndex = std::make_shared<DatabaseMemoryIndex>(m_memoryDatabaseManager, memoryEmbedder);
    // Refused memory files and model files are told in the window, whichever thread meets them.
    m_memoryNotices = std::make_shared<NoticeChannel>();
    // The listener can be called on a worker thread. The queued call carries the message to the
    // thread of the notice object, and the message is captured by copy because it outlives the
    // call.
    m_memoryNotices->listen([notices = &m_fileNotices](const QString& message) {
        QMetaObject::invokeMethod(notices, [notices, message] { notices->tell(message); }, Qt::QueuedConnection);
    });
    m_memoryService->notices = m_memoryNotices;
    memoryEmbedder->notices = m_memoryNotices;
    m_memory = std::make_unique<MemoryState>(m_memoryService, m_memoryDatabaseManager);
    connect(m_memory.get(), &MemoryState::failed, this, [this](const QString& message) { window().setErrorMessage(message); });
    m_scheduleManager = std::make_unique<ScheduleManager>(m_clock);
    m_scheduleActions = std::make_unique<ScheduleActions>(*m_scheduleManager);
    connect(m_scheduleManager.get(), &ScheduleManager::fileProblem, &m_fileNotices, &FileNoticeState::tell);
    m_sessionHistoryService = std::make_unique<SessionHistoryService>();
    connect(m_sessionHistoryService.get(), &SessionHistoryService::fileProblem, &m_fileNotices, &FileNoticeState::tell);
    m_skillUsageService = std::make_unique<SkillUsageService>(ClaudeSettingsService::shared());
    m_sessionControlServer = std::make_unique<SessionControlServer>(m_clock);
    // Separate watcher instances, so the git head and the presets have their own delay and are not
    // stopped when a scope is left.
    m_gitHeadWatcher = std::make_unique<FileWatcherService>(m_clock, kGitAndPresetWatchDebounce);
    m_shellPresetWatcher = std::make_unique<OpenFileWatcherService>(m_clock, kGitAndPresetWatchDebounce);

    // Services built on others.
    m_relationService = std::make_unique<AgentRelationService>(*m_configService);
    // The extractor and the cloud trigger service take the path resolver from the process manager,
    // which must exist by now.
    m_memoryExtractor = std::make_shared<MemoryExtractor>(*m_memoryService, m_processManager->cliPathResolver(),
                                                          *m_memoryDatabaseManager);
    m_memoryExtractionQueue = std::make_unique<MemoryExtractionQueue>(m_memoryExtractor);
    m_cloudTriggerService = std::make_unique<CloudTriggerService>(m_processManager->cliPathResolver());
    m_cloudTriggerPanes = std::make_unique<AppStateCloudTriggerPanes>(*this);
    m_cloudTriggers = std::make_unique<CloudTriggerState>(*m_cloudTriggerService, *m_cloudTriggerPanes);
    // A pane change can alter which trigger is on show, so the trigger state is told of it.
    connect(m_panes.get(), &PanesState::activePaneChanged, m_cloudTriggers.get(), &CloudTriggerState::shownTriggerChanged);
    m_codexSyncService = std::make_unique<CodexSyncService>(*m_skillConfigService, ClaudeSettingsService::shared());
    m_sessionProcesses = std::make_unique<SessionProcesses>(*m_processManager);
    m_skillUsage = std::make_unique<SkillUsageState>(*m_skillUsageService, ClaudeSettingsService::shared());
    m_codexSkillSync = std::make_unique<CodexSkillSync>(*m_codexSyncService, ClaudeSettingsService::shared());
    m_notificationHooks = std::make_unique<NotificationHooks>(ClaudeSettingsService::shared());

    // The catalogues hold the agent and skill lists of the workspace scope.
    m_catalogBridge = std::make_unique<AppStateCatalogBridge>(*this);
    // Both catalogues reach the workspace scope through the bridge, which is therefore created
    // first.
    m_agentCatalog = std::make_unique<AgentCatalog>(*m_catalogBridge, *m_configService, *m_relationService);
    m_skillCatalog = std::make_unique<SkillCatalog>(*m_catalogBridge, *m_skillConfigService, ClaudeSettingsService::shared());
    // One signal feeds three, because parse errors and relation warnings can change whenever the
    // agents do.
    connect(m_agentCatalog.get(), &AgentCatalog::agentsChanged, m_catalogues.get(), &Catalogues::agentsChanged);
    connect(m_agentCatalog.get(), &AgentCatalog::agentsChanged, m_catalogues.get(), &Catalogues::agentParseErrorsChanged);
    connect(m_agentCatalog.get(), &AgentCatalog::agentsChanged, m_catalogues.get(), &Catalogues::relationWarningsChanged);
    connect(m_skillCatalog.get(), &SkillCatalog::skillsChanged, m_catalogues.get(), &Catalogues::skillsChanged);
    m_catalogueLoader = std::make_unique<CatalogueLoader>(*m_agentCatalog, *m_skillCatalog, *m_configService,
                                                          *m_relationService, *m_skillConfigService);
    // Connected before any load starts below, so that its completion is not missed.
    connect(m_catalogueLoader.get(), &CatalogueLoader::loaded, this, &AppState::finishCatalogueLoad);
    // The set of watched definitions depends on the agent text, the skill copy and the active
    // pane; a change to any of them recomputes it.
    connect(m_copies.get(), &WorkingCopies::editingAgentContentChanged, m_editing.get(), &DefinitionEditing::watchEditedDefinitions);
    connect(m_copies.get(), &WorkingCopies::editingSkillChanged, m_editing.get(), &DefinitionEditing::watchEditedDefinitions);
    connect(m_panes.get(), &PanesState::activePaneChanged, m_editing.get(), &DefinitionEditing::watchEditedDefinitions);

    // Start-up steps. Watchers and timers deliver on the event loop, so nothing they report can reach
    // the store before the constructor has returned.
    scope().readRegisteredProjects();
    // The session callbacks are in place before any later step could lead to a session.
    setupMemoryExtraction();
    m_sessionHistoryService->load();
    // Needs the registered projects read above, and comes before the catalogues because their
    // lists depend on the scope.
    scope().applyInitialProjectSelection();
    // A background load starts at once. `AfterWindow` merely announces one, which
    // `startCatalogueLoad` begins later. Otherwise both lists are read here and are complete when
    // the constructor returns.
    if (catalogueLoad == CatalogueLoad::InBackground) {
        m_catalogueLoader->load();
    } else if (catalogueLoad == CatalogueLoad::AfterWindow) {
        m_catalogueLoader->expectLoad();
    } else {
        catalogues().reloadAgents();
        catalogues().reloadSkills();
    }
    m_presets->loadFiles();
    files().loadFileTree();
    // Read in the background, the folders are first watched when the lists arrive (finishCatalogueLoad).
    if (catalogueLoad == CatalogueLoad::Now)
        setupFileWatcher();
    m_openFileWatcher->onFileChanged = [this](const QUuid& fileId) { handleOpenFileChanged(fileId); };
    // Must follow the choice of load above, because it asks the loader whether a load is under way
    // before starting the schedule checks.
    setupScheduleManager(catalogueLoad);
    setupSessionControlServer();
    SessionControlPrompt::removeLegacySkills();
    // Blocks that codex sessions of an earlier run left in AGENTS.md files when it ended before them.
    TemporaryAgentsMd::removeLeftovers(QDateTime::currentDateTime());
    repairSkillUsageHook();
    setupGitState();
    refreshGitStatus();
    setupGitHeadWatcher();
    setupShellPresetWatcher();
    // No `loaded` signal comes from a direct read, so the follow-up is called by hand, after all
    // services are set up.
    if (catalogueLoad == CatalogueLoad::Now)
        finishCatalogueLoad();
}

// Begins the load announced by the `AfterWindow` mode. In the other modes no load is expected and
// the call does nothing, so the caller need not know the mode.
void AppState::startCatalogueLoad()
{
    if (m_catalogueLoader->isLoadExpected())
        m_catalogueLoader->load();
}

void AppState::finishCatalogueLoad()
{
    // The lists name the skills' and memories' own folders, watched with the workspace's; listing every
    // project's folders here rather than at start keeps that out of the window's way. A change of scope
    // meanwhile has watched them already.
    if (!m_fileWatcher->onEntriesChanged)
        setupFileWatcher();
    // May already have been called while the schedules were set up; a running timer makes the
    // second call return at once.
    startScheduleChecks();
    // Both read the agents.
    syncMemoriesToDatabase();
    // Runs after the sync has been called, and not before the lists are there, since an extraction
    // is tied to an agent.
    processPendingMemoryExtractions();
}

// Connects the process manager's two session callbacks to the handlers below. Each callback is a
// single slot, so assigning it elsewhere would replace the handler set here.
void AppState::setupMemoryExtraction()
{
    m_processManager->onSessionTerminated = [this](const QUuid& sessionId, const std::optional<QString>& terminalText,
                                                   const std::optional<QUuid>& agentId) {
        handleSessionTerminated(sessionId, terminalText, agentId);
    };
    m_processManager->onResumeIdDetected = [this](const QUuid& sessionId, const QString& resumeId) {
        handleResumeIdDetected(sessionId, resumeId);
    };
}

// Settles everything that hangs on a session that has ended: history, schedule, pending prompt,
// creation and finally memory extraction. Process details are read first, while the process can
// still be looked up.
void AppState::handleSessionTerminated(const QUuid& sessionId, const std::optional<QString>& terminalText,
                                       const std::optional<QUuid>& agentId)
{
    // The process may be gone already. The session is then still finalized, with exit code and
    // resume id unknown.
    const AgentProcess* process = m_processManager->process(sessionId);
    const std::optional<QString> resumeId = process ? process->claudeResumeId() : std::nullopt;
    const std::optional<int> exitCode = process ? shellExitCode(process->status().exitStatus()) : std::nullopt;
    kResumeLog.info(QStringLiteral("onSessionTerminated finalize: resumeId=%1 for %2")
                        .arg(resumeId.value_or(QStringLiteral("nil")), UuidText::format(sessionId)));
    m_sessionHistoryService->finalizeSession(sessionId, exitCode, resumeId, terminalText, m_clock.now());
    m_scheduleManager->handleSessionTerminated(sessionId);
    // A prompt that was waiting for this session can no longer be delivered.
    sessionActions().dropPendingHandoffPrompt(sessionId);
    // The creation session needs its own ending by the launcher; for other sessions this step is
    // skipped.
    if (m_sessionTabs->creationSession() && m_sessionTabs->creationSession()->id == sessionId)
        launcher().finishExitedCreation();
    // Uses the terminal text handed to the callback, so it does not depend on the tab still being
    // open.
    startMemoryExtraction(sessionId, terminalText, agentId);
}

void AppState::handleResumeIdDetected(const QUuid& sessionId, const QString& resumeId)
{
    kResumeLog.info(QStringLiteral("onResumeIdDetected callback: %1 for %2").arg(resumeId, UuidText::format(sessionId)));
    // Stored on detection rather than at the end, so the history has the id even if the session
    // never reports its termination.
    m_sessionHistoryService->recordResumeId(sessionId, resumeId);
}

void AppState::repairSkillUsageHook()
{
    // Older versions registered the hook's script path without quotes, which breaks on a path with blanks.
    const ClaudeSettingsService& settings = ClaudeSettingsService::shared();
    // A settings file that fails its check is reported and left alone; the steps below would read
    // it and possibly write to it.
    if (const Result<void, ClaudeSettingsError> usable = settings.checkFile(); !usable.ok()) {
        m_fileNotices.tell(usable.error());
        return;
    }
    // A missing hook is not installed here: this repairs an existing registration and does not opt
    // the user in.
    if (!settings.hasSkillUsageHook())
        return;
    const std::optional<QString> command = settings.skillUsageHookCommand();
    // The leading quote tells the forms apart: /opt/my tools/hook.sh is installed again, while
    // "/opt/my tools/hook.sh" in quotes is kept. Later starts then find the quoted form and write
    // nothing.
    if (command && !command->startsWith(QLatin1Char('"')))
        m_skillUsageService->installHook();
}
