#pragma once

#include "Project.h"
#include "ProjectSelection.h"

#include <QObject>
#include <QList>
#include <QString>
#include <optional>

class AppState;

// The registered projects and the workspace scope: which project (or the home folder, or every
// project) the sidebar, the catalogues and the file tree work on, and the window title that follows it.
class WorkspaceScope : public QObject {
    Q_OBJECT

public:
    explicit WorkspaceScope(AppState& store, QObject* parent = nullptr);


    // Fields.
    const QList<Project>& projects() const;
    void setProjects(const QList<Project>& value);
    const ProjectSelection& projectSelection() const;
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
    // "<context> — Brindlow", or "Brindlow" alone. It changes with activePaneChanged(),
    // activeSessionsChanged(), openFilesChanged(), projectSelectionChanged() and projectsChanged().
    QString windowTitle() const;

signals:
    void projectsChanged();
    void projectSelectionChanged();

private:
    AppState& m_store;
};
