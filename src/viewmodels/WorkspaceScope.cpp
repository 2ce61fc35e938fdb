#include "WorkspaceScope.h"

#include "AppState.h"

WorkspaceScope::WorkspaceScope(AppState& store, QObject* parent)
    : QObject(parent)
    , m_store(store)
{
    connect(&store, &AppState::projectsChanged, this, &WorkspaceScope::projectsChanged);
    connect(&store, &AppState::projectSelectionChanged, this, &WorkspaceScope::projectSelectionChanged);
}

const QList<Project>& WorkspaceScope::projects() const
{
    return m_store.projects();
}

void WorkspaceScope::setProjects(const QList<Project>& value)
{
    return m_store.setProjects(value);
}

const ProjectSelection& WorkspaceScope::projectSelection() const
{
    return m_store.projectSelection();
}

void WorkspaceScope::setProjectSelection(const ProjectSelection& value)
{
    return m_store.setProjectSelection(value);
}

void WorkspaceScope::loadProject(const Project& project)
{
    return m_store.loadProject(project);
}

bool WorkspaceScope::registerProjectIfNeeded(const QString& folderPath)
{
    return m_store.registerProjectIfNeeded(folderPath);
}

void WorkspaceScope::selectHome()
{
    return m_store.selectHome();
}

void WorkspaceScope::selectAll()
{
    return m_store.selectAll();
}

std::optional<QString> WorkspaceScope::activeWorkContext() const
{
    return m_store.activeWorkContext();
}

QString WorkspaceScope::windowTitle() const
{
    return m_store.windowTitle();
}
