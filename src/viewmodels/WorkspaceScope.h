#pragma once

#include "BackgroundWorker.h"
#include "Project.h"
#include "ProjectSelection.h"

#include <QObject>
#include <QList>
#include <QString>
#include <functional>
#include <optional>

class FileNoticeState;
class FileTabsState;
class PanesState;
class RuntimeClock;
class SessionTabsState;

// The registered projects and the workspace scope: which project (or the home folder, or every
// project) the sidebar, the catalogues and the file tree work on, and the window title that follows it.
class WorkspaceScope : public QObject {
    Q_OBJECT

public:
    // What the rest of the store does as the scope moves.
    struct Hooks {
        // A project is about to become the scope: a creation running in the old one ends.
        std::function<void()> projectOpening;
        // Before the scope changes: the old scope's folders are no longer watched.
        std::function<void()> leaving;
        // After the scope changed: what depends on it is read again.
        std::function<void()> entered;
        // A project joined the list while every project is the scope.
        std::function<void()> projectJoinedAll;
    };
    // The tabs and panes are read for the window title only.
    WorkspaceScope(RuntimeClock& clock, FileNoticeState& notices, const PanesState& panes,
                   const SessionTabsState& sessionTabs, const FileTabsState& fileTabs, Hooks hooks,
                   QObject* parent = nullptr);


    // Fields.
    const QList<Project>& projects() const { return m_projects; }
    void setProjects(const QList<Project>& value);
    const ProjectSelection& projectSelection() const { return m_projectSelection; }
    void setProjectSelection(const ProjectSelection& value);

    // Registered projects. Opening one makes it the workspace scope, moves it to the front of the list
    // and reloads everything that depends on the scope.
    void loadProject(const Project& project);
    // Adds the folder at the front of the list unless a project has the same folder; true when added.
    bool registerProjectIfNeeded(const QString& folderPath);

    // The workspace scope. Switching to the home folder only or to every project reloads what depends
    // on the scope; nothing happens when the scope is already that one.
    void selectHome();
    void selectAll();
    // The name of what the active pane works on, for the window title: the selected session's folder,
    // the selected file's project or folder, the scoped project, the last session's folder, the last
    // open file's project or folder, or none (the rule is WindowTitle::activeWorkContext).
    std::optional<QString> activeWorkContext() const;
    // The start-up: reads the registered projects (a list that cannot be used is kept and told), then
    // opens the scope the user chose to start with.
    void readRegisteredProjects();
    void applyInitialProjectSelection();
    // "<context> — Brindlow", or "Brindlow" alone. It changes with activePaneChanged(),
    // activeSessionsChanged(), openFilesChanged(), projectSelectionChanged() and projectsChanged().
    QString windowTitle() const;

    // Blocks until the list's writes asked for so far are done and their failures told; for tests.
    void finishWrites();

signals:
    void projectsChanged();
    void projectSelectionChanged();

private:
    void saveRegisteredProjects();

    RuntimeClock& m_clock;
    FileNoticeState& m_notices;
    const PanesState& m_panes;
    const SessionTabsState& m_sessionTabs;
    const FileTabsState& m_fileTabs;
    Hooks m_hooks;
    QList<Project> m_projects;
    ProjectSelection m_projectSelection;
    // The list's writes, one at a time in the order asked for; the state waits for them as it goes.
    BackgroundWorker m_listWrites {1};
};
