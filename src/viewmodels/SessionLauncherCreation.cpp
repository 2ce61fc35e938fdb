/*
 * Starts, tracks and closes the creation sessions in which the command-line tool writes a new
 * agent or skill. A start settles the target folder, waits for the launch path, starts the process
 * and only then opens a tab and selects it. One creation is tracked at a time in the session tabs
 * state, and a newer one turns the tab of the former into a plain session tab. A tracked creation
 * is left either by ending it, which removes its tab and process, or by finishing it, which keeps
 * the tab and reloads the catalogues. Skill creations also run a repeating timer that reloads the
 * skills, and both ways out stop it.
 */
#include "SessionLauncher.h"

#include "AppState.h"
#include "CreationSession.h"
#include "PanesState.h"
#include "PaneUpdates.h"
#include "SessionTabsState.h"
#include "StoreServices.h"

#include "AgentProcessManager.h"
#include "CreationPrompt.h"
#include "FileWatcherService.h"
#include "Logger.h"
#include "RuntimeTimer.h"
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
    // The list is edited as a copy and written back only when a flag was cleared, so a creation
    // whose tab is already gone causes no change of the tabs.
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

// Settles everything that depends on the request before the wait for the launch path;
// openCreationSession does the rest. Cloud scope has no local folder and returns without a
// message, while a project scope without a usable folder ends in an error message.
void SessionLauncher::startCreationSession(const CreationVariant& variant, AgentScope scope,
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
        // A directory that was passed in wins over the selected project even when it is empty: it
        // then ends in the error below and does not fall back to the selection.
        if (projectDirectory)
            root = *projectDirectory;
        else if (m_store.scope().projectSelection().project())
            root = m_store.scope().projectSelection().project()->folderPath();
        if (root.isEmpty()) {
            m_store.window().setErrorMessage(QStringLiteral("No project directory specified."));
            return;
        }
        // Making the target folder would bring a removed project folder back as an empty one.
        if (!QFileInfo(root).isDir()) {
            m_store.window().setErrorMessage(
                QStringLiteral("The project folder %1 no longer exists. Choose another project folder.").arg(root));
            return;
        }
        break;
    }

    // Cleaning the path removes a doubled separator: the root "/work/app/" with the subpath "x/y"
    // gives "/work/app/x/y".
    const QString target = QDir::cleanPath(root + QLatin1Char('/') + variant.targetSubpath());
    if (!QDir().mkpath(target))
        kLog.warning(QStringLiteral("Could not create %1; the creation starts anyway.").arg(target));
    // The folder is made before it is watched, so that a first creation in a project normally has
    // a folder to watch.
    if (variant.watchesTarget())
        m_store.services().fileWatcher().watch(target);

    // Creation, variant and prompt are captured by value, because the callback may run after this
    // method has returned and its reference parameters are gone.
    CreationSession creation;
    creation.startedAt = m_store.clock().now();
    creation.targetScope = scope;
    creation.targetDirectory = target;
    creation.creationType = variant.type;
    // The tool is found on the login shell's PATH, which may still be on its way.
    withLaunchPath([this, creation, variant, prompt = CreationPrompt::text(variant, target)] {
        openCreationSession(creation, variant, prompt);
    });
}

// Runs once the launch path is known. The pane used is therefore the one active now, which may
// differ from the one active when the creation was asked for.
void SessionLauncher::openCreationSession(const CreationSession& creation, const CreationVariant& variant,
                                          const QString& prompt)
{
    // The process starts before any tab or pane is touched, so a failure leaves the tabs and an
    // earlier tracked creation as they were.
    const auto started = processManager().startCreationSession(creation, prompt);
    if (!started.ok()) {
        m_store.window().setErrorMessage(started.error());
        return;
    }
    // The earlier creation must be released before the next line replaces it, since its id is
    // known only from there. Its process is not stopped here.
    if (m_store.sessionTabs().creationSession())
        releaseCreationTab(m_store, m_store.sessionTabs().creationSession()->id);
    m_store.sessionTabs().setCreationSession(creation);

    AgentSession tab;
    // endCreationSession and finishExitedCreation look for the tab by the creation's own id, so
    // the id returned by the start has to be that same id.
    tab.id = started.value();
    tab.agentId = creation.id;
    tab.agentName = variant.tabName();
    tab.startedAt = m_store.clock().now();
    tab.isCreationSession = true;
    tab.cliProviderType = CLIProviderType::Claude;
    tab.paneId = m_store.panes().activePaneId();
    QList<AgentSession> sessions = m_store.sessionTabs().activeSessions();
    sessions.append(tab);
    // The tab joins the list before the pane selects it, so the selection never names a session
    // that has no tab yet.
    m_store.sessionTabs().setActiveSessions(sessions);
    PaneUpdates::apply(m_store.panes(), m_store.panes().activePaneId(), [&tab](PaneState& pane) {
        pane.selectedSessionId = tab.id;
        pane.selectedAgentId.reset();
    });

    if (variant.type == CreationType::Skill) {
        // Unsaved edits are written out first, because the editing copy that holds them is dropped
        // a few lines below.
        if (m_store.copies().editingSkill() && m_store.editing().skillHasChanges())
            m_store.catalogues().saveSkill(*m_store.copies().editingSkill());
        PaneUpdates::apply(m_store.panes(), m_store.panes().activePaneId(),
                                   [](PaneState& pane) { pane.selectedSkillId.reset(); });
        m_store.copies().setEditingSkill(std::nullopt);
    }
    m_store.window().setSidebarTab(SidebarTab::Sessions);
    PaneUpdates::apply(m_store.panes(), m_store.panes().activePaneId(),
                               [](PaneState& pane) { pane.centerPane = CenterPane::Terminal; });
    if (variant.type == CreationType::Skill)
        startSkillCreationPolling();
}

// Ends the tracked creation and removes its tab; without a tracked creation it does nothing. The
// id is copied first, as it is needed after the tracking has been cleared.
void SessionLauncher::endCreationSession()
{
    if (!m_store.sessionTabs().creationSession())
        return;
    const QUuid creationId = m_store.sessionTabs().creationSession()->id;
    stopSkillCreationPolling();
    if (processManager().isRunning(creationId))
        processManager().stop(creationId, QStringLiteral("endCreationSession"));

    // The owning pane is read from the tab itself, so this has to come before the tab is taken out
    // of the list.
    const std::optional<PaneID> owningPane = m_store.sessionTabs().paneOwningSession(creationId);
    QList<AgentSession> remaining;
    for (const AgentSession& session : m_store.sessionTabs().activeSessions()) {
        if (session.id != creationId)
            remaining.append(session);
    }
    // Equal sizes mean that the tab was already gone, and the list is then not set again.
    if (remaining.size() != m_store.sessionTabs().activeSessions().size())
        m_store.sessionTabs().setActiveSessions(remaining);
    processManager().removeProcess(creationId);
    m_store.sessionTabs().setCreationSession(std::nullopt);

    // The pane that showed the creation shows its own last tab, as after closing any tab.
    const PaneID paneId = owningPane.value_or(m_store.panes().activePaneId());
    // The last match in list order wins: with tabs s1 and s3 in this pane and s2 in another, s3 is
    // chosen. A pane without tabs gets an empty selection.
    std::optional<QUuid> lastTab;
    for (const AgentSession& session : m_store.sessionTabs().activeSessions()) {
        if (session.paneId == paneId)
            lastTab = session.id;
    }
    PaneUpdates::apply(m_store.panes(), paneId, [&](PaneState& pane) {
        // A pane that has meanwhile selected another session keeps that selection.
        if (pane.selectedSessionId == creationId)
            pane.selectedSessionId = lastTab;
    });
}

// Needs a tracked creation, as it is read without a check. Unlike endCreationSession it stops no
// process and keeps the tab, so that its output can still be read.
void SessionLauncher::finishExitedCreation()
{
    // Type and id are taken out before the tracking is cleared below, which would leave nothing to
    // read them from.
    const bool wasAgent = m_store.sessionTabs().creationSession()->creationType == CreationType::Agent;
    const QUuid creationId = m_store.sessionTabs().creationSession()->id;
    stopSkillCreationPolling();
    m_store.sessionTabs().setCreationSession(std::nullopt);
    releaseCreationTab(m_store, creationId);
    m_store.catalogues().reloadAgents();
    m_store.catalogues().reloadSkills();
    if (!wasAgent)
        return;
    // The agents were reloaded above, so the editor opens with the definition as it is now.
    // Without a selected agent nothing matches and the sidebar stays where it is.
    const std::optional<QUuid> selectedAgentId = m_store.panes().activePane().selectedAgentId;
    for (const Agent& agent : m_store.catalogues().agents()) {
        if (agent.id == selectedAgentId) {
            m_store.window().setSidebarTab(SidebarTab::Agents);
            m_store.navigation().showAgentEditor(agent);
            return;
        }
    }
}

void SessionLauncher::startSkillCreationPolling()
{
    // The timer is made at the first skill creation and reused afterwards; stopping it keeps the
    // object.
    if (!m_skillCreationPollTimer)
        m_skillCreationPollTimer = m_store.clock().makeTimer(RuntimeTimer::Mode::Repeating,
                                                             [this] { m_store.catalogues().reloadSkills(); });
    m_skillCreationPollTimer->start(kSkillCreationPollInterval);
}

void SessionLauncher::stopSkillCreationPolling()
{
    if (m_skillCreationPollTimer)
        m_skillCreationPollTimer->stop();
}
