/*
 * Moves the workspace between one project, the home folder and all projects, and keeps the list of
 * registered projects. A switch runs the leaving hook, sets the selection, then runs the entered
 * hook, so the old scope can be let go before the new one is read. Changes to the list are made
 * and announced in memory first, then a copy goes to a background writer. The window title is
 * worked out on demand from the active pane, the open tabs, the selection and the list.
 */
#include "WorkspaceScope.h"

#include "FileNoticeState.h"
#include "FileTabsState.h"
#include "PanesState.h"
#include "ProjectListFile.h"
#include "RuntimeClock.h"
#include "SessionTabsState.h"
#include "Settings.h"
#include "StartupProjectChoice.h"
#include "StoreField.h"
#include "StoreSettingKeys.h"
#include "WindowTitle.h"

#include <QFileInfo>

WorkspaceScope::WorkspaceScope(RuntimeClock& clock, FileNoticeState& notices, const PanesState& panes,
                               const SessionTabsState& sessionTabs, const FileTabsState& fileTabs, Hooks hooks,
                               QObject* parent)
    : QObject(parent)
    , m_clock(clock)
    , m_notices(notices)
    , m_panes(panes)
    , m_sessionTabs(sessionTabs)
    , m_fileTabs(fileTabs)
    , m_hooks(std::move(hooks))
{
}

void WorkspaceScope::setProjects(const QList<Project>& value)
{
    StoreField::assignIfChanged(*this, m_projects, value, &WorkspaceScope::projectsChanged);
}

void WorkspaceScope::setProjectSelection(const ProjectSelection& value)
{
    StoreField::assignIfChanged(*this, m_projectSelection, value, &WorkspaceScope::projectSelectionChanged);
}

void WorkspaceScope::readRegisteredProjects()
{
    // A file that cannot be used leaves the list empty and is kept as it is; the user is told.
    const ProjectListFile list;
    const ProjectListFile::LoadResult result = list.load();
    if (result.state == ProjectListFile::State::Read)
        setProjects(result.projects);
    // A refusal is told in place of the general notice, so one load gives at most one message.
    // Skipped entries do not hold back the readable ones: with the state Read, those are already
    // in the list here.
    if (result.refusal)
        m_notices.tell(QStringLiteral("%1, so no projects were loaded from it. Move it away, then add your "
                                      "projects again.").arg(result.refusal->message()));
    else if (result.state == ProjectListFile::State::Unreadable || result.skipped > 0)
        m_notices.tell(QStringLiteral("The project list %1 could not be read in full, so some projects are not "
                                      "shown. The file is kept beside it under a \".unreadable-<time>\" name "
                                      "when the list is next saved; repair it there to get them back.")
                           .arg(list.path()));
}

void WorkspaceScope::saveRegisteredProjects()
{
    // Written on the worker: the write ends with a sync, which a busy disk can hold for a tenth of a
    // second, and opening a project must not wait for it. A failure leaves the list in memory as it is;
    // the file keeps what it had.
    m_listWrites.runFor(this, [this, projects = m_projects]() -> BackgroundWorker::Finish {
        // This works on the captured copy of the list, so a project opened while the write runs is
        // left to the write that its own change asks for.
        const std::optional<QString> failure = ProjectListFile().save(projects).failure();
        return [this, failure] {
            if (failure)
                m_notices.tell(*failure);
        };
    });
}

void WorkspaceScope::finishWrites()
{
    m_listWrites.finishAll();
}

void WorkspaceScope::applyInitialProjectSelection()
{
    // The setting is resolved against m_projects, so readRegisteredProjects() has to run first.
    // Only the selection is set here; neither the leaving nor the entered hook runs.
    setProjectSelection(StartupProjectChoice::selection(Settings::shared().value(StoreSettingKeys::initialProjectSelection),
                                                        m_projects));
}

void WorkspaceScope::loadProject(const Project& project)
{
    // Both hooks run while the selection still names the old scope. Unlike selectHome(), this does
    // not test for the scope being the same, so opening the current project again runs the whole
    // sequence.
    m_hooks.projectOpening();
    m_hooks.leaving();
    setProjectSelection(ProjectSelection::forProject(project));
    // Entries with the same encoded folder URL are dropped and the opened project goes in front:
    // with A, B, C registered, opening C gives C, A, B. A project not yet registered is added the
    // same way.
    QList<Project> reordered;
    for (const Project& registered : m_projects) {
        if (registered.directoryPath.toString(QUrl::FullyEncoded) != project.directoryPath.toString(QUrl::FullyEncoded))
            reordered.append(registered);
    }
    Project opened = project;
    opened.lastOpenedAt = m_clock.now();
    reordered.prepend(opened);
    StoreField::assignAndNotify(*this, m_projects, reordered, &WorkspaceScope::projectsChanged);
    // Comes after the assignment because the write copies m_projects at the moment of the call.
    saveRegisteredProjects();
    m_hooks.entered();
}

void WorkspaceScope::selectHome()
{
    // Without this return, choosing the current scope again would run the hooks and reload it for
    // nothing.
    if (m_projectSelection == ProjectSelection::home())
        return;
    m_hooks.leaving();
    setProjectSelection(ProjectSelection::home());
    m_hooks.entered();
}

void WorkspaceScope::selectAll()
{
    if (m_projectSelection == ProjectSelection::all())
        return;
    m_hooks.leaving();
    setProjectSelection(ProjectSelection::all());
    m_hooks.entered();
}

bool WorkspaceScope::registerProjectIfNeeded(const QString& folderPath)
{
    // The standardized path serves the comparison, the name and the URL alike; the folder
    // /work/app gets the name app.
    const QString folder = Project::standardizedPath(folderPath);
    for (const Project& project : m_projects) {
        if (project.isFolder(folder))
            return false;
    }
    const Project added {QUuid::createUuid(), QFileInfo(folder).fileName(), Project::directoryUrl(folder),
                         m_clock.now()};
    QList<Project> projects = m_projects;
    projects.prepend(added);
    StoreField::assignAndNotify(*this, m_projects, projects, &WorkspaceScope::projectsChanged);
    saveRegisteredProjects();
    // The selection does not move, so leaving and entered are not run; only a scope of all
    // projects gains a folder here.
    if (m_projectSelection.selectionCase() == ProjectSelection::Case::All)
        m_hooks.projectJoinedAll();
    return true;
}

std::optional<QString> WorkspaceScope::activeWorkContext() const
{
    const PaneState active = m_panes.activePane();
    WorkContextSources sources;
    // An id that matches no session leaves this source unset, and the remaining sources are still
    // gathered.
    if (active.selectedSessionId) {
        for (const AgentSession& session : m_sessionTabs.activeSessions()) {
            if (session.id == *active.selectedSessionId) {
                sources.selectedSessionDirectory = session.workingDirectory;
                break;
            }
        }
    }
    if (active.selectedFileId) {
        for (const OpenFile& file : m_fileTabs.openFiles()) {
            if (file.id == *active.selectedFileId) {
                sources.selectedFilePath = file.url.toLocalFile();
                break;
            }
        }
    }
    if (const auto& project = m_projectSelection.project())
        sources.scopeProjectName = project->name;
    // Walks from the newest end past sessions without a folder: the folders /a, /b and an empty
    // one give /b.
    for (auto session = m_sessionTabs.activeSessions().crbegin(); session != m_sessionTabs.activeSessions().crend(); ++session) {
        if (!session->workingDirectory.isEmpty()) {
            sources.lastSessionDirectory = session->workingDirectory;
            break;
        }
    }
    // Here only the last file counts, and last() needs the list not to be empty.
    if (!m_fileTabs.openFiles().isEmpty())
        sources.lastOpenFilePath = m_fileTabs.openFiles().last().url.toLocalFile();
    return WindowTitle::activeWorkContext(sources, m_projects);
}

QString WorkspaceScope::windowTitle() const
{
    return WindowTitle::title(activeWorkContext());
}
