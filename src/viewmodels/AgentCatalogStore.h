#pragma once

#include "Agent.h"
#include "AgentSession.h"
#include "Project.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QUuid>

#include <optional>

// What the agent catalogue needs of the central store that owns it: the registered projects and the
// workspace scope, the open session tabs, the running AI-assisted creation, the active pane's selection,
// the agent editor and the user-facing messages.
class AgentCatalogStore {
public:
    virtual ~AgentCatalogStore() = default;

    // The registered projects, most recently opened first.
    virtual QList<Project> projects() const = 0;
    // The project of a single-project scope; nothing for "home" and "all".
    virtual std::optional<Project> selectedProject() const = 0;
    // The scope "all": every registered project and the home.
    virtual bool isShowingAllProjects() const = 0;
    // Registers the folder at the front of the projects and writes the project list, unless a project
    // is registered there already (compared with Project::isFolder).
    virtual void registerProjectIfNeeded(const QString& folderPath) = 0;
    // Makes the project the workspace scope; this reloads the agents.
    virtual void loadProject(const Project& project) = 0;

    virtual QList<AgentSession> activeSessions() const = 0;
    // Gives each listed tab (by session id) its new agent id, in one change of the tab list.
    virtual void setSessionAgentIds(const QHash<QUuid, QUuid>& agentIdBySession) = 0;
    virtual void closeAllSessions(const QUuid& agentId) = 0;

    // An AI-assisted creation of an agent is running.
    virtual bool isCreatingAgent() const = 0;
    virtual void endCreationSession() = 0;

    // The active pane's selection. Setting it while AgentCatalog::isReloadingAgents() is true must
    // neither save the previously edited agent nor load the new one into the editor.
    virtual std::optional<QUuid> selectedAgentId() const = 0;
    virtual void setSelectedAgentId(const std::optional<QUuid>& id) = 0;
    // The agent editor's working copy.
    virtual std::optional<Agent> editingAgent() const = 0;
    virtual void setEditingAgent(const Agent& agent) = 0;
    // Selects the agent in the active pane and opens it in the agent editor.
    virtual void showAgentEditor(const Agent& agent) = 0;
    // The definition file the open agent editor edits; empty while it is closed.
    virtual QString agentEditorFilePath() const = 0;
    // Selects the agent in the active pane without opening the editor.
    virtual void selectAgent(const Agent& agent) = 0;
    virtual void showAgentsSidebarTab() = 0;

    // The "Error" alert and the short notice.
    virtual void showError(const QString& message) = 0;
    virtual void showToast(const QString& message) = 0;
};
