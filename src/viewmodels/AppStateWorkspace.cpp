#include "AppState.h"
#include "SessionTabsState.h"
#include "FileTabsState.h"

#include "FileTreeActions.h"
#include "FileWatcherService.h"
#include "OpenFileReader.h"
#include "OpenFileWatcherService.h"
#include "PresetState.h"
#include "ProjectListFile.h"
#include "ScheduleManager.h"
#include "Settings.h"
#include "ShellPresetService.h"
#include "StartupProjectChoice.h"
#include "StoreSettingKeys.h"
#include "Catalogues.h"
#include "DefinitionEditing.h"
#include "FileOperations.h"
#include "SessionLauncher.h"
#include "WorkspaceScope.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

void AppState::readRegisteredProjects()
{
    // A file that cannot be used leaves the list empty and is kept as it is; the user is told.
    const ProjectListFile list;
    const ProjectListFile::LoadResult result = list.load();
    if (result.state == ProjectListFile::State::Read)
        scope().setProjects(result.projects);
    if (result.refusal)
        m_fileNotices.tell(QStringLiteral("%1, so no projects were loaded from it. Move it away, then add your "
                                          "projects again.").arg(result.refusal->message()));
    else if (result.state == ProjectListFile::State::Unreadable || result.skipped > 0)
        m_fileNotices.tell(QStringLiteral("The project list %1 could not be read in full, so some projects are not "
                                          "shown. The file is kept beside it under a \".unreadable-<time>\" name "
                                          "when the list is next saved; repair it there to get them back.")
                               .arg(list.path()));
}

void AppState::saveRegisteredProjects()
{
    // A failure leaves the list in memory as it is; the file keeps what it had.
    if (const std::optional<QString> failure = ProjectListFile().save(m_projects))
        m_fileNotices.tell(*failure);
}

void AppState::loadProject(const Project& project)
{
    if (m_sessionTabs->creationSession())
        launcher().endCreationSession();
    m_fileWatcher->stopAll();
    scope().setProjectSelection(ProjectSelection::forProject(project));
    QList<Project> reordered;
    for (const Project& registered : m_projects) {
        if (registered.directoryPath.toString(QUrl::FullyEncoded) != project.directoryPath.toString(QUrl::FullyEncoded))
            reordered.append(registered);
    }
    Project opened = project;
    opened.lastOpenedAt = m_clock.now();
    reordered.prepend(opened);
    assignAndNotify(m_projects, reordered, &AppState::projectsChanged);
    saveRegisteredProjects();
    reloadForScope();
}

void AppState::selectHome()
{
    if (m_projectSelection == ProjectSelection::home())
        return;
    m_fileWatcher->stopAll();
    scope().setProjectSelection(ProjectSelection::home());
    reloadForScope();
}

void AppState::selectAll()
{
    if (m_projectSelection == ProjectSelection::all())
        return;
    m_fileWatcher->stopAll();
    scope().setProjectSelection(ProjectSelection::all());
    reloadForScope();
}

void AppState::reloadForScope()
{
    catalogues().reloadAgents();
    catalogues().reloadSkills();
    syncMemoriesToDatabase();
    files().loadFileTree();
    setupFileWatcher();
    refreshGitStatus();
    setupGitHeadWatcher();
    m_presets->loadFiles();
}

bool AppState::registerProjectIfNeeded(const QString& folderPath)
{
    const QString folder = Project::standardizedPath(folderPath);
    for (const Project& project : m_projects) {
        if (project.isFolder(folder))
            return false;
    }
    const Project added {QUuid::createUuid(), QFileInfo(folder).fileName(), Project::directoryUrl(folder),
                         m_clock.now()};
    QList<Project> projects = m_projects;
    projects.prepend(added);
    assignAndNotify(m_projects, projects, &AppState::projectsChanged);
    saveRegisteredProjects();
    if (m_projectSelection.selectionCase() == ProjectSelection::Case::All) {
        catalogues().reloadAgents();
        catalogues().reloadSkills();
        registerWatchDirectories();
    }
    return true;
}

void AppState::applyInitialProjectSelection()
{
    scope().setProjectSelection(StartupProjectChoice::selection(Settings::shared().value(StoreSettingKeys::initialProjectSelection),
                                                        m_projects));
}

void AppState::setupFileWatcher()
{
    m_fileWatcher->stopAll();
    m_fileWatcher->onEntriesChanged = [this](const QStringList& changedPaths) {
        // Schedules files sit in the watched `.claude` folders and are written at every keystroke in
        // the schedule editor and after every run; they define no agent or skill.
        if (std::all_of(changedPaths.begin(), changedPaths.end(), ScheduleManager::isSchedulesFileEntry))
            return;
        catalogues().reloadAgents();
        catalogues().reloadSkills();
        registerWatchDirectories();
    };
    registerWatchDirectories();
}

void AppState::registerWatchDirectories()
{
    switch (m_projectSelection.selectionCase()) {
    case ProjectSelection::Case::Project:
        registerProjectWatchDirectories(*m_projectSelection.project());
        break;
    case ProjectSelection::Case::All:
        for (const Project& project : m_projects)
            registerProjectWatchDirectories(project);
        break;
    case ProjectSelection::Case::Home:
        break;
    }
    const QString home = QDir::homePath();
    for (const char* folder : {"/.claude", "/.claude/agents", "/.claude/skills", "/.codex/skills", "/.agents/skills"})
        m_fileWatcher->watch(home + QLatin1String(folder));
    for (const Skill& skill : catalogues().skills()) {
        if (!skill.filePath.isEmpty())
            m_fileWatcher->watch(skill.folderPath());
    }
    for (const Agent& agent : catalogues().agents()) {
        if (!agent.memoryEnabled)
            continue;
        const QString memoryFolder = agent.memoryDirectory(agent.memoryStorage);
        if (!memoryFolder.isEmpty() && QFileInfo(memoryFolder).isDir())
            m_fileWatcher->watch(memoryFolder);
    }
}

void AppState::registerProjectWatchDirectories(const Project& project)
{
    // The root is watched only until its ".claude" folder exists, so that the folder's creation is seen.
    const QString root = project.folderPath();
    if (QFileInfo::exists(root + QStringLiteral("/.claude")))
        m_fileWatcher->stopWatching(root);
    else
        m_fileWatcher->watch(root);
    for (const char* folder : {"/.claude", "/.claude/agents", "/.claude/skills", "/.agents/skills"})
        m_fileWatcher->watch(root + QLatin1String(folder));
}

void AppState::setupShellPresetWatcher()
{
    const QString path = ShellPresetService::filePath();
    if (!QFileInfo::exists(path)) {
        if (const std::optional<QString> failure = ShellPresetService().savePresets({}))
            m_fileNotices.tell(*failure);
    }
    m_shellPresetWatcher->onFileChanged = [this](const QUuid&) { m_presets->reloadShellPresetsFromFile(); };
    m_shellPresetWatcher->watch(QUuid::createUuid(), path);
}

void AppState::loadFileTree()
{
    m_fileTree.requestReload();
}

QString AppState::fileTreeRootFolder() const
{
    return m_projectSelection.isProject() ? m_projectSelection.project()->folderPath() : QDir::homePath();
}

void AppState::performLoadFileTree()
{
    m_fileActions->rebuild();
}

void AppState::handleOpenFileChanged(const QUuid& fileId)
{
    if (editing().followEditedDefinitionFile(fileId))
        return;
    for (const OpenFile& file : m_fileTabs->openFiles()) {
        if (file.id != fileId)
            continue;
        if (file.hasChanges) {
            m_fileTabs->setFileConflictFileId(fileId);
            return;
        }
        if (file.kind != FileKind::Text)
            return;
        // Text that is no longer valid UTF-8 is not taken: patched with replacement characters, the
        // next save would write them over the file's real bytes. Nor is a file grown past the reader's
        // limit or replaced by something that is no regular file.
        const auto content = OpenFileReader::read(file.url.toLocalFile(), FileKind::Text);
        const auto* text = std::get_if<QString>(&content);
        if (!text)
            return;
        const QString newText = *text;
        m_fileTabs->updateFile(fileId, [&newText](OpenFile& changed) { changed.content = newText; });
        return;
    }
}
