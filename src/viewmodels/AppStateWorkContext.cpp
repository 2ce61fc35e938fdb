/*
 * Works out the text of the window title from what is open. activeWorkContext only gathers
 * candidates: the active pane's selected session and file, the project in scope, and the last
 * session and file in the lists. WindowTitle then chooses among them.
 */
#include "AppState.h"
#include "PanesState.h"
#include "SessionTabsState.h"
#include "FileTabsState.h"

#include "WindowTitle.h"
#include "WorkspaceScope.h"

std::optional<QString> AppState::activeWorkContext() const
{
    const PaneState active = m_panes->activePane();
    WorkContextSources sources;
    if (active.selectedSessionId) {
        // A selected id that matches no active session leaves this source unset.
        for (const AgentSession& session : m_sessionTabs->activeSessions()) {
            if (session.id == *active.selectedSessionId) {
                sources.selectedSessionDirectory = session.workingDirectory;
                break;
            }
        }
    }
    if (active.selectedFileId) {
        for (const OpenFile& file : m_fileTabs->openFiles()) {
            if (file.id == *active.selectedFileId) {
                sources.selectedFilePath = file.url.toLocalFile();
                break;
            }
        }
    }
    if (const auto& project = m_projectSelection.project())
        sources.scopeProjectName = project->name;
    // Searched from the end, past sessions without a directory: "/a", "/b" and an empty one give
    // "/b".
    for (auto session = m_sessionTabs->activeSessions().crbegin(); session != m_sessionTabs->activeSessions().crend(); ++session) {
        if (!session->workingDirectory.isEmpty()) {
            sources.lastSessionDirectory = session->workingDirectory;
            break;
        }
    }
    // last() must not be called on an empty list.
    if (!m_fileTabs->openFiles().isEmpty())
        sources.lastOpenFilePath = m_fileTabs->openFiles().last().url.toLocalFile();
    return WindowTitle::activeWorkContext(sources, m_projects);
}

QString AppState::windowTitle() const
{
    return WindowTitle::title(scope().activeWorkContext());
}
