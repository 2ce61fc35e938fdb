/*
 * Runs the sessions in which a command-line tool creates a definition such as an agent or a skill.
 * A start settles the target folder, waits for the launch path, then starts the process and gives
 * it a tab. Ending a creation stops the process and removes the tab, whereas a creation that
 * exited by itself keeps its tab as a plain session and has the catalogues reloaded. One creation
 * is tracked at a time, and its id is used to find both the process and the tab.
 */
#include "AppState.h"
#include "CreationSession.h"
#include "PanesState.h"
#include "SessionTabsState.h"

#include "AgentProcessManager.h"
#include "CreationPrompt.h"
#include "FileWatcherService.h"
#include "Logger.h"
#include "WorkingCopies.h"
#include "Catalogues.h"
#include "DefinitionEditing.h"
#include "Navigation.h"
#include "WindowState.h"
#include "WorkspaceScope.h"

#include <QDir>
#include <QFileInfo>

namespace {

const Logger kLog(QStringLiteral("Creation"));

// The tab of a creation no longer tracked stays open as a plain session tab, its output readable: no
// "Creating…" row or banner is left whose Cancel has nothing to end.
void releaseCreationTab(AppState& state, const QUuid& creationId)
{
    // Works on a copy of the list and sets it back after a real change, so a creation whose tab is
    // already gone causes no update.
    QList<AgentSession> sessions = state.sessionTabs().activeSessions();
    bool changed = false;
    for (AgentSession& session : sessions) {
        if (session.id == creationId && session.isCreationSession) {
            session.isCreationSession = false;
            changed = true;
        }
    }
    if (changed)
        state.sessionTabs().setActiveSessions(sessions);
}

}  // namespace

// A cloud scope returns without a message. For the other scopes, nothing is created or launched
// until `root` names the folder to work in.
void AppState::startCreationSession(const CreationVariant& variant, AgentScope scope,
                                    const std::optional<QString>& projectDirectory)
{
    QString root;
    switch (scope) {
    case AgentScope::Cloud:
        return;
    case AgentScope::User:
        root = QDir::homePath();
        break;
    case AgentScope::Project:
        // A directory given by the caller wins over the selected project, even when it is empty:
        // an empty string leads to the error below, not to the project's folder.
        if (projectDirectory)
            root = *projectDirectory;
        else if (this->scope().projectSelection().project())
            root = this->scope().projectSelection().project()->folderPath();
        if (root.isEmpty()) {
            window().setErrorMessage(QStringLiteral("No project directory specified."));
            return;
        }
        // Making the target folder would bring a removed project folder back as an empty one.
        if (!QFileInfo(root).isDir()) {
            window().setErrorMessage(QStringLiteral("The project folder %1 no longer exists. Choose another project folder.")
                                .arg(root));
            return;
        }
        break;
    }

    // For example, `/work/app` and the subpath `x/agents` give `/work/app/x/agents`. A root that
    // ends in a slash gives the same result, because cleanPath folds the doubled one.
    const QString target = QDir::cleanPath(root + QLatin1Char('/') + variant.targetSubpath());
    // mkpath makes missing parents as well and reports success when the folder is already there.
    if (!QDir().mkpath(target))
        kLog.warning(QStringLiteral("Could not create %1; the creation starts anyway.").arg(target));
    if (variant.watchesTarget())
        m_fileWatcher->watch(target);

    // Filled in before the wait, so startedAt is the time of the request. The tab made in
    // openCreationSession() takes its own time once the process has started.
    CreationSession creation;
    creation.startedAt = m_clock.now();
    creation.targetScope = scope;
    creation.targetDirectory = target;
    creation.creationType = variant.type;
    // The tool is found on the login shell's PATH, which may still be on its way.
    withLaunchPath([this, creation, variant, prompt = CreationPrompt::text(variant, target)] {
        openCreationSession(creation, variant, prompt);
    });
}

void AppState::openCreationSession(const CreationSession& creation, const CreationVariant& variant,
                                   const QString& prompt)
{
    // The process is started before any tab or pane is changed: after an error the earlier
    // creation, if there is one, is still tracked and its tab untouched.
    const auto started = m_processManager->startCreationSession(creation, prompt);
    if (const auto* error = std::get_if<ProcessManagerError>(&started)) {
        window().setErrorMessage(error->errorDescription());
        return;
    }
    // The earlier creation's tab is released while its id is still known. Once
    // setCreationSession() has replaced the id, nothing here could find that tab.
    if (m_sessionTabs->creationSession())
        releaseCreationTab(*this, m_sessionTabs->creationSession()->id);
    m_sessionTabs->setCreationSession(creation);

    AgentSession tab;
    // endCreationSession() and finishExitedCreation() look for the tab by creation.id, so the id
    // returned by the start has to be that same id.
    tab.id = std::get<QUuid>(started);
    tab.agentId = creation.id;
    tab.agentName = variant.tabName();
    tab.startedAt = m_clock.now();
    tab.isCreationSession = true;
    tab.cliProviderType = CLIProviderType::Claude;
    tab.paneId = m_panes->activePaneId();
    QList<AgentSession> sessions = m_sessionTabs->activeSessions();
    sessions.append(tab);
    m_sessionTabs->setActiveSessions(sessions);
    // The tab is in the list by now, so the pane never selects a session that is not listed.
    m_panes->updatePane(m_panes->activePaneId(), [&tab](PaneState& pane) {
        pane.selectedSessionId = tab.id;
        pane.selectedAgentId.reset();
    });

    // Unsaved edits of the open skill are written before its working copy is dropped; in the other
    // order they would be lost.
    if (variant.type == CreationType::Skill) {
        if (m_copies->editingSkill() && editing().skillHasChanges())
            catalogues().saveSkill(*m_copies->editingSkill());
        m_panes->updatePane(m_panes->activePaneId(), [](PaneState& pane) { pane.selectedSkillId.reset(); });
        m_copies->setEditingSkill(std::nullopt);
    }
    window().setSidebarTab(SidebarTab::Sessions);
    m_panes->updatePane(m_panes->activePaneId(), [](PaneState& pane) { pane.centerPane = CenterPane::Terminal; });
    if (variant.type == CreationType::Skill)
        startSkillCreationPolling();
}

// Does nothing when no creation is tracked, so a second call is harmless.
void AppState::endCreationSession()
{
    if (!m_sessionTabs->creationSession())
        return;
    const QUuid creationId = m_sessionTabs->creationSession()->id;
    stopSkillCreationPolling();
    if (m_processManager->isRunning(creationId))
        m_processManager->stop(creationId, QStringLiteral("endCreationSession"));

    // Asked before the tab leaves the list, because the tab's entry is what ties the session to a
    // pane.
    const std::optional<PaneID> owningPane = m_sessionTabs->paneOwningSession(creationId);
    QList<AgentSession> remaining;
    for (const AgentSession& session : m_sessionTabs->activeSessions()) {
        if (session.id != creationId)
            remaining.append(session);
    }
    if (remaining.size() != m_sessionTabs->activeSessions().size())
        m_sessionTabs->setActiveSessions(remaining);
    m_processManager->removeProcess(creationId);
    m_sessionTabs->setCreationSession(std::nullopt);

    // The pane that showed the creation shows its own last tab, as after closing any tab.
    const PaneID paneId = owningPane.value_or(m_panes->activePaneId());
    // The last match in list order wins. With A and B in this pane and C in the other one, B is
    // chosen; with no tab left the value stays nullopt and clears the selection.
    std::optional<QUuid> lastTab;
    for (const AgentSession& session : m_sessionTabs->activeSessions()) {
        if (session.paneId == paneId)
            lastTab = session.id;
    }
    // A pane that was already showing another session keeps its selection.
    m_panes->updatePane(paneId, [&](PaneState& pane) {
        if (pane.selectedSessionId == creationId)
            pane.selectedSessionId = lastTab;
    });
}

// A creation has to be tracked when this is called, since the optional is read without a test. Its
// type and id are copied out first because the reset below clears them.
void AppState::finishExitedCreation()
{
    const bool wasAgent = m_sessionTabs->creationSession()->creationType == CreationType::Agent;
    const QUuid creationId = m_sessionTabs->creationSession()->id;
    stopSkillCreationPolling();
    m_sessionTabs->setCreationSession(std::nullopt);
    releaseCreationTab(*this, creationId);
    catalogues().reloadAgents();
    catalogues().reloadSkills();
    if (!wasAgent)
        return;
    // The selected agent is looked for after the reload. With none selected, or one that is not
    // listed, the method ends without changing what is shown.
    const std::optional<QUuid> selectedAgentId = m_panes->activePane().selectedAgentId;
    for (const Agent& agent : catalogues().agents()) {
        if (agent.id == selectedAgentId) {
            window().setSidebarTab(SidebarTab::Agents);
            navigation().showAgentEditor(agent);
            return;
        }
    }
}

void AppState::startSkillCreationPolling()
{
    // The timer is made on first use and kept for later creations; stopping it does not destroy
    // it.
    if (!m_skillCreationPollTimer)
        m_skillCreationPollTimer = m_clock.makeTimer(RuntimeTimer::Mode::Repeating, [this] { catalogues().reloadSkills(); });
    m_skillCreationPollTimer->start(kSkillCreationPollInterval);
}

void AppState::stopSkillCreationPolling()
{
    if (m_skillCreationPollTimer)
        m_skillCreationPollTimer->stop();
}
