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






void AppState::reloadForScope()
{
    catalogues().reloadAgents();
    catalogues().reloadSkills();
    syncMemoriesToDatabase();
    // The new scope's tree is listed at once: the pause that gathers a burst of reloads is for a
    // tree already shown. The looks at the watched folders' entries and the repository's status wait
    // until it is in: they would compete with its listing, and with painting its first rows, for the
    // disk, memory and CPU. Meanwhile the window shows no repository rather than the one of the scope it
    // left, whose changes a commit would not touch.
    m_git.refresh(std::nullopt);
    const NewestRequest::Ticket reload = m_scopeReloads.next();
    m_fileWatcher->holdLooks();
    m_fileActions->rebuild([this, reload] {
        m_fileWatcher->releaseLooks();
        // A later change of scope refreshes for itself once its own tree is in.
        if (m_scopeReloads.isNewest(reload) && scope().projectSelection().isProject())
            refreshGitStatus();
    });
    setupFileWatcher();
    setupGitHeadWatcher();
    m_presets->loadFiles();
}



void AppState::setupFileWatcher()
{
    // Adds to what is watched: a change of scope has stopped the watches of the scope it left, and
    // folders watched on their own before the lists arrived (a launched agent's memory) stay.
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
    switch (scope().projectSelection().selectionCase()) {
    case ProjectSelection::Case::Project:
        registerProjectWatchDirectories(*scope().projectSelection().project());
        break;
    case ProjectSelection::Case::All:
        for (const Project& project : scope().projects())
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
    m_shellPresetWatcher->onFileChanged = [this](const QUuid&) { m_presets->reloadShellPresetsFromFile(); };
    // Watched once the file is sure to be there: a missing file could not be watched.
    m_presets->createShellPresetFileIfMissing([watcher = m_shellPresetWatcher.get()] {
        watcher->watch(QUuid::createUuid(), ShellPresetService::filePath());
    });
}



void AppState::performLoadFileTree()
{
    m_fileActions->rebuild();
}

namespace {

// A clean tab's file read again after a change on disk; `shown` is the tab's text when the read was asked.
void takeChangedFile(FileTabsState& fileTabs, const QUuid& fileId, const QUrl& url, const QString& shown,
                     const OpenFileReader::Content& content)
{
    // Text that is no longer valid UTF-8 is not taken: patched with replacement characters, the next
    // save would write them over the file's real bytes. Nor is a file grown past the reader's limit or
    // replaced by something that is no regular file.
    const QString* text = content.ok() ? &content.value() : nullptr;
    for (const OpenFile& file : fileTabs.openFiles()) {
        if (file.id != fileId || file.url != url)
            continue;
        // The tab's own save comes back here too: the same text is nothing to take.
        if (!text || *text == shown)
            return;
        // Edits made while the file was read are the user's: they are not replaced, the user is asked.
        if (file.hasChanges) {
            fileTabs.setFileConflictFileId(fileId);
            return;
        }
        const QString newText = *text;
        fileTabs.updateFile(fileId, [&newText](OpenFile& changed) { changed.content = newText; });
        return;
    }
}

}  // namespace

void AppState::handleOpenFileChanged(const QUuid& fileId)
{
    if (editing().followEditedDefinitionFile(fileId))
        return;
    for (const OpenFile& file : m_fileTabs->openFiles()) {
        if (file.id != fileId)
            continue;
        if (file.hasChanges) {
            // A file deleted under the edits is no conflict of texts: there is nothing to reload.
            const QFileInfo onDisk(file.url.toLocalFile());
            if (!onDisk.exists() && !onDisk.isSymLink())
                m_fileTabs->setDeletedFileId(fileId);
            else
                m_fileTabs->setFileConflictFileId(fileId);
            return;
        }
        if (file.kind != FileKind::Text)
            return;
        const QUrl url = file.url;
        m_openFileReader->readTextLater(url.toLocalFile(), [this, fileId, url, shown = file.content](const OpenFileReader::Content& content) {
            takeChangedFile(*m_fileTabs, fileId, url, shown, content);
        });
        return;
    }
}

