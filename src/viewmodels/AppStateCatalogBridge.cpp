/*
 * Answers the catalogues' questions and carries out their requests by forwarding each call to the
 * state object of the store that owns the matter: scope, session tabs, panes, working copies,
 * navigation, editing or window. The bridge keeps no state of its own, so each answer is read from
 * the store at the time of the call. Most methods are plain forwards; setSessionAgentIds, the two
 * creation checks and skillProjects add logic of their own.
 */
#include "AppStateCatalogBridge.h"

#include "AppState.h"
#include "PanesState.h"
#include "SessionTabsState.h"
#include "FileWatcherService.h"
#include "StoreServices.h"
#include "WorkingCopies.h"
#include "DefinitionEditing.h"
#include "Navigation.h"
#include "SessionActions.h"
#include "SessionLauncher.h"
#include "WindowState.h"
#include "WorkspaceScope.h"

QList<Project> AppStateCatalogBridge::projects() const
{
    return m_state.scope().projects();
}

std::optional<Project> AppStateCatalogBridge::selectedProject() const
{
    return m_state.scope().projectSelection().project();
}

bool AppStateCatalogBridge::isShowingAllProjects() const
{
    // False for a single project and also for the home selection, which counts as a case of its
    // own.
    return m_state.scope().projectSelection().selectionCase() == ProjectSelection::Case::All;
}

void AppStateCatalogBridge::registerProjectIfNeeded(const QString& folderPath)
{
    m_state.scope().registerProjectIfNeeded(folderPath);
}

void AppStateCatalogBridge::loadProject(const Project& project)
{
    m_state.scope().loadProject(project);
}

QList<AgentSession> AppStateCatalogBridge::activeSessions() const
{
    return m_state.sessionTabs().activeSessions();
}

void AppStateCatalogBridge::setSessionAgentIds(const QHash<QUuid, QUuid>& agentIdBySession)
{
    // With nothing to remap, the session list is not written back at all.
    if (agentIdBySession.isEmpty())
        return;
    // Changes a copy of the list and stores it back in one go. With sessions A and B open and a
    // map of A to X, A gets agent X and B keeps the id it had; a map entry for a session that is
    // not open has no effect.
    QList<AgentSession> sessions = m_state.sessionTabs().activeSessions();
    for (AgentSession& session : sessions) {
        const auto mapped = agentIdBySession.constFind(session.id);
        if (mapped != agentIdBySession.cend())
            session.agentId = *mapped;
    }
    m_state.sessionTabs().setActiveSessions(sessions);
}

void AppStateCatalogBridge::closeAllSessions(const QUuid& agentId)
{
    m_state.sessionActions().closeAllSessions(agentId);
}

bool AppStateCatalogBridge::isCreatingAgent() const
{
    // The creation session may be absent, so it is tested before its type is read. A running skill
    // creation answers false here, and an agent creation answers false in isCreatingSkill.
    const auto& creation = m_state.sessionTabs().creationSession();
    return creation && creation->creationType == CreationType::Agent;
}

bool AppStateCatalogBridge::isCreatingSkill() const
{
    const auto& creation = m_state.sessionTabs().creationSession();
    return creation && creation->creationType == CreationType::Skill;
}

void AppStateCatalogBridge::endCreationSession()
{
    m_state.launcher().endCreationSession();
}

std::optional<QUuid> AppStateCatalogBridge::selectedAgentId() const
{
    // The selection belongs to the active pane, so the answer can change when the other pane
    // becomes active.
    return m_state.panes().selectedAgentId();
}

void AppStateCatalogBridge::setSelectedAgentId(const std::optional<QUuid>& id)
{
    m_state.panes().setSelectedAgentId(id);
}

void AppStateCatalogBridge::clearSelectedAgentId()
{
    m_state.panes().setSelectedAgentId(std::nullopt);
}

std::optional<QUuid> AppStateCatalogBridge::selectedSkillId() const
{
    return m_state.panes().selectedSkillId();
}

void AppStateCatalogBridge::setSelectedSkillId(const std::optional<QUuid>& id)
{
    m_state.panes().setSelectedSkillId(id);
}

std::optional<Agent> AppStateCatalogBridge::editingAgent() const
{
    return m_state.copies().editingAgent();
}

void AppStateCatalogBridge::setEditingAgent(const Agent& agent)
{
    // An agent with the id already being edited is stored without a change signal, since agents
    // compare by id; AppState::revertEditingAgent uses replaceEditingAgent for that case.
    m_state.copies().setEditingAgent(agent);
}

void AppStateCatalogBridge::showAgentEditor(const Agent& agent)
{
    m_state.navigation().showAgentEditor(agent);
}

QString AppStateCatalogBridge::agentEditorFilePath() const
{
    return m_state.editing().agentEditorFilePath();
}

void AppStateCatalogBridge::selectAgent(const Agent& agent)
{
    m_state.navigation().selectAgent(agent);
}

void AppStateCatalogBridge::selectSkill(const Skill& skill)
{
    m_state.navigation().selectSkill(skill);
}

void AppStateCatalogBridge::reportEditedSkillChangedOnDisk()
{
    m_state.editing().reportEditedSkillChangedOnDisk();
}

std::optional<Skill> AppStateCatalogBridge::editingSkill() const
{
    return m_state.copies().editingSkill();
}

void AppStateCatalogBridge::setEditingSkill(const Skill& skill)
{
    m_state.copies().setEditingSkill(skill);
}

void AppStateCatalogBridge::showAgentsSidebarTab()
{
    m_state.window().setSidebarTab(SidebarTab::Agents);
}

QList<Project> AppStateCatalogBridge::skillProjects() const
{
    // With three registered projects, All gives those three, Project gives a list of one, and Home
    // gives an empty list. The Project case dereferences project(), so it relies on that selection
    // holding a value.
    switch (m_state.scope().projectSelection().selectionCase()) {
    case ProjectSelection::Case::Project:
        return {*m_state.scope().projectSelection().project()};
    case ProjectSelection::Case::All:
        return m_state.scope().projects();
    case ProjectSelection::Case::Home:
        break;
    }
    return {};
}

void AppStateCatalogBridge::watchDirectory(const QString& path)
{
    // The store has no public accessor for its file watcher, so it is reached through services().
    m_state.services().fileWatcher().watch(path);
}

void AppStateCatalogBridge::showError(const QString& message)
{
    m_state.window().setErrorMessage(message);
}

void AppStateCatalogBridge::showToast(const QString& message)
{
    m_state.window().setToastMessage(message);
}
