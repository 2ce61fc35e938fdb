#include "AppState.h"

#include "AgentConfigService.h"
#include "AgentMemoryService.h"
#include "CloudTriggerService.h"
#include "FileWatcherService.h"
#include "GitService.h"
#include "Logger.h"
#include "MemoryDatabaseManager.h"
#include "MemoryExtractor.h"
#include "OpenFileWatcherService.h"
#include "ScheduleManager.h"
#include "SessionHistoryService.h"
#include "SessionPresetService.h"
#include "ShellPresetService.h"
#include "SkillUsageService.h"

#include <QDateTime>
#include <QFile>
#include <QtConcurrent>

namespace {

constexpr int kDefinitionWatchDebounceMilliseconds = 500;
constexpr int kGitAndPresetWatchDebounceMilliseconds = 300;
constexpr int kScheduleCatchUpDelayMilliseconds = 2000;
// Sessions that ended longer ago than this are not mined for memories at start.
constexpr qint64 kPendingExtractionWindowSeconds = 86400;

const Logger kMemoryLog(QStringLiteral("Memory"));

}  // namespace

AppState::AppState(QObject* parent) : QObject(parent)
{
    connect(this, &AppState::primaryPaneChanged, this, &AppState::activePaneChanged);
    connect(this, &AppState::secondaryPaneChanged, this, &AppState::activePaneChanged);
    connect(this, &AppState::activePaneIdChanged, this, &AppState::activePaneChanged);
    m_loadFileTreeTimer.setSingleShot(true);
    m_loadFileTreeTimer.setInterval(150);
    connect(&m_loadFileTreeTimer, &QTimer::timeout, this, &AppState::performLoadFileTree);

    // Services, each right after the one before it.
    m_configService = std::make_unique<AgentConfigService>();
    m_fileWatcher = std::make_unique<FileWatcherService>(kDefinitionWatchDebounceMilliseconds);
    m_openFileWatcher = std::make_unique<OpenFileWatcherService>(kDefinitionWatchDebounceMilliseconds);
    m_memoryService = std::make_shared<AgentMemoryService>();
    m_memoryDatabaseManager = std::make_shared<MemoryDatabaseManager>();
    m_scheduleManager = std::make_unique<ScheduleManager>();
    m_sessionHistoryService = std::make_unique<SessionHistoryService>();
    m_skillUsageService = std::make_unique<SkillUsageService>();
    m_gitService = std::make_unique<GitService>();
    m_gitHeadWatcher = std::make_unique<FileWatcherService>(kGitAndPresetWatchDebounceMilliseconds);
    m_shellPresetWatcher = std::make_unique<OpenFileWatcherService>(kGitAndPresetWatchDebounceMilliseconds);

    readStoredPreferences();

    // Services built on others.
    m_memoryService->databaseManager = m_memoryDatabaseManager.get();
    m_memoryExtractor = std::make_unique<MemoryExtractor>(*m_memoryService, *m_memoryDatabaseManager);
    m_cloudTriggerService = std::make_unique<CloudTriggerService>();

    // Start-up steps. Watchers and timers deliver on the event loop, so nothing they report can reach
    // the store before the constructor has returned.
    readRegisteredProjects();
    m_sessionHistoryService->load();
    applyInitialProjectSelection();
    reloadAgents();
    reloadSkills();
    syncMemoriesToDatabase();
    setShellPresets(ShellPresetService().loadPresets());
    setSessionPresets(SessionPresetService().loadPresets());
    loadFileTree();
    setupFileWatcher();
    m_openFileWatcher->onFileChanged = [this](const QUuid& fileId) { handleOpenFileChanged(fileId); };
    setupScheduleManager();
    refreshGitStatus();
    setupGitHeadWatcher();
    setupShellPresetWatcher();
    processPendingMemoryExtractions();
}

void AppState::setupScheduleManager()
{
    QStringList projectPaths;
    for (const Project& project : m_projects)
        projectPaths.append(project.directoryPath.toLocalFile());
    m_scheduleManager->loadSchedules(projectPaths);

    QFile history(ScheduleManager::historyPath());
    if (history.open(QIODevice::ReadOnly)) {
        if (const auto executions = ScheduleExecution::decodeList(history.readAll()))
            m_scheduleManager->setExecutionHistory(*executions);
    }
    m_scheduleManager->startCheckTimer();
    QTimer::singleShot(kScheduleCatchUpDelayMilliseconds, this,
                       [this] { m_scheduleManager->executeMissedSchedules(); });
}

void AppState::syncMemoriesToDatabase()
{
    // The task keeps its own references, so it may outlive the store; it sees the agents as they are now.
    QtConcurrent::run([agents = m_agents, databaseManager = m_memoryDatabaseManager, memoryService = m_memoryService] {
        databaseManager->syncMemoryFiles(agents, *memoryService);
    });
}

void AppState::processPendingMemoryExtractions()
{
    const QDateTime cutoff = QDateTime::currentDateTime().addSecs(-kPendingExtractionWindowSeconds);
    int pending = 0;
    for (const SessionRecord& record : m_sessionHistoryService->records()) {
        if (record.endedAt && *record.endedAt >= cutoff && record.claudeResumeId && !record.memoryExtracted.value_or(false))
            ++pending;
    }
    kMemoryLog.info(QStringLiteral("Found %1 session(s) pending memory extraction").arg(pending));
}
