/*
 * Moves panes between the terminal and the agent, skill and schedule editors, and keeps the
 * selection, the editing copies and the catalogue in step. All of that state lives in the store;
 * this class holds only a reference to it. Changed copies are written to the catalogue before
 * another copy takes their place, because replacing them would lose the edits. A change of the
 * selected agent is completed later by handleSelectedAgentChange(), through the event loop.
 */
#include "Navigation.h"

#include "AppState.h"
#include "AgentProcessManager.h"
#include "AgentSchedule.h"
#include "Catalogues.h"
#include "CloudTrigger.h"
#include "DefinitionEditing.h"
#include "PanesState.h"
#include "PaneUpdates.h"
#include "SessionTabsState.h"
#include "StoreServices.h"
#include "WorkingCopies.h"

#include <QMetaObject>

Navigation::Navigation(AppState& store, QObject* parent)
    : QObject(parent)
    , m_store(store)
{
}

// The agent editor's text is saved first, so the check for a changed agent sees the state after
// that save. Each copy is tested for presence as well as for changes, because it is dereferenced
// to be saved.
void Navigation::savePendingEdits()
{
    m_store.editing().saveAgentEditorIfChanged();
    if (m_store.editing().agentHasChanges() && m_store.copies().editingAgent())
        m_store.catalogues().saveAgent(*m_store.copies().editingAgent());
    if (m_store.editing().skillHasChanges() && m_store.copies().editingSkill())
        m_store.catalogues().saveSkill(*m_store.copies().editingSkill());
}

// The selecting operations take the agent or skill as the catalogue holds it once the pending edits
// are written: the caller's value may predate that write, and as the new editing copy it would count
// as a change and later be written back over the user's edits.

void Navigation::selectAgent(Agent agent)
{
    savePendingEdits();
    // An agent the catalogue does not list is used as it was passed in.
    const Agent current = m_store.catalogues().listedAgent(agent.id).value_or(agent);
    m_store.panes().setSelectedAgentId(agent.id);
    m_store.panes().setSelectedSkillId(std::nullopt);
    m_store.copies().setEditingAgent(current);
    // A pane on the agent editor or the org chart stays there with the new agent; any other pane,
    // such as one on the skill editor, goes to the terminal.
    if (m_store.panes().centerPane() != CenterPane::AgentEditor && m_store.panes().centerPane() != CenterPane::OrgChart)
        m_store.panes().setCenterPane(CenterPane::Terminal);
}

void Navigation::showAgentEditor(Agent agent)
{
    savePendingEdits();
    const Agent current = m_store.catalogues().listedAgent(agent.id).value_or(agent);
    m_store.panes().setSelectedAgentId(agent.id);
    m_store.panes().setSelectedSkillId(std::nullopt);
    m_store.copies().setEditingAgent(current);
    // The editor gets its subject and its text, and the change flag is cleared after both, so that
    // freshly loaded text does not count as an unsaved edit.
    m_store.copies().openAgentEditorOn(current);
    m_store.copies().setEditingAgentContent(current.systemPrompt);
    m_store.copies().setAgentEditorHasChanges(false);
    m_store.panes().setAgentEditorTabOpen(true);
    m_store.panes().setAgentEditorTabName(current.name);
    m_store.panes().setCenterPane(CenterPane::AgentEditor);
    // Called once the new subject is in place, so the watch is not set up for the previous one.
    m_store.editing().watchEditedDefinitions();
}

void Navigation::selectSkill(Skill skill)
{
    savePendingEdits();
    // The passed value stays in use when no listed skill has its id.
    Skill current = skill;
    for (const Skill& listed : m_store.catalogues().skills()) {
        if (listed.id == skill.id) {
            current = listed;
            break;
        }
    }
    m_store.panes().setSelectedAgentId(std::nullopt);
    m_store.panes().setSelectedSkillId(skill.id);
    m_store.copies().setEditingSkill(current);
    m_store.panes().setSkillEditorTabOpen(true);
    m_store.panes().setSkillEditorTabName(current.name);
    // A bundled file viewed under the previous skill must not carry over to this one.
    m_store.panes().setViewingBundledFileURL(std::nullopt);
    m_store.panes().setCenterPane(CenterPane::SkillEditor);
}

void Navigation::showScheduleEditor(AgentSchedule schedule)
{
    savePendingEdits();
    m_store.panes().setSelectedSkillId(std::nullopt);
    // A schedule names its agent by name, not by id, so the first agent with that name is
    // selected. Without a match the selection is cleared and the editor opens all the same.
    std::optional<QUuid> agentId;
    for (const Agent& agent : m_store.catalogues().agents()) {
        if (agent.name == schedule.agentName) {
            agentId = agent.id;
            break;
        }
    }
    // The editing copy follows through the selection-change handler.
    m_store.panes().setSelectedAgentId(agentId);
    PaneUpdates::apply(m_store.panes(), m_store.panes().activePaneId(), [&schedule](PaneState& pane) {
        pane.editingSchedule = schedule;
        // Schedules and cloud triggers share one editor tab, so setting one clears the other;
        // showCloudTriggerEditor() does the same the other way round.
        pane.editingCloudTrigger.reset();
        pane.scheduleEditorTabOpen = true;
        pane.scheduleEditorTabName = schedule.agentName;
        pane.centerPane = CenterPane::ScheduleEditor;
    });
}

void Navigation::showCloudTriggerEditor(const CloudTrigger& trigger)
{
    // Writes the changed copies only; the agent editor's text is not saved at this point.
    if (m_store.editing().agentHasChanges() && m_store.copies().editingAgent())
        m_store.catalogues().saveAgent(*m_store.copies().editingAgent());
    if (m_store.editing().skillHasChanges() && m_store.copies().editingSkill())
        m_store.catalogues().saveSkill(*m_store.copies().editingSkill());
    PaneUpdates::apply(m_store.panes(), m_store.panes().activePaneId(), [&trigger](PaneState& pane) {
        pane.selectedSkillId.reset();
        pane.selectedAgentId.reset();
        pane.editingSchedule.reset();
        pane.editingCloudTrigger = trigger;
        pane.scheduleEditorTabOpen = true;
        pane.scheduleEditorTabName = trigger.name;
        pane.centerPane = CenterPane::ScheduleEditor;
    });
}

// An id without an open tab gives none and changes nothing. Otherwise the session's own pane,
// which need not be the active one, becomes active and shows its terminal. The session is returned
// because selectSession() goes on to use its pane and agent.
std::optional<AgentSession> Navigation::showSessionInItsPane(const QUuid& sessionId)
{
    const std::optional<AgentSession> session = m_store.sessionTabs().openTab(sessionId);
    if (!session)
        return std::nullopt;
    m_store.panes().setActivePaneId(session->paneId);
    PaneUpdates::apply(m_store.panes(), session->paneId, [&sessionId](PaneState& pane) {
        pane.selectedSessionId = sessionId;
        pane.centerPane = CenterPane::Terminal;
    });
    return session;
}

void Navigation::selectSession(const QUuid& sessionId)
{
    const std::optional<AgentSession> session = showSessionInItsPane(sessionId);
    // A creation session is shown, but the pane's selected agent and the editing copy stay as they
    // were.
    if (!session || session->isCreationSession)
        return;
    const PaneID paneId = session->paneId;
    const std::optional<Agent> agent = m_store.catalogues().agentForSession(*session);
    if (!agent) {
        // A changed copy is saved and cleared by the selection-change handler.
        PaneUpdates::apply(m_store.panes(), paneId, [](PaneState& pane) { pane.selectedAgentId.reset(); });
        return;
    }
    PaneUpdates::apply(m_store.panes(), paneId, [&agent](PaneState& pane) { pane.selectedAgentId = agent->id; });
    // The copy may still be the previous agent's: the work of handleSelectedAgentChange() is
    // queued and does not run inside this call. Its edits are therefore written before the copy is
    // replaced below.
    if (m_store.editing().agentHasChanges() && m_store.copies().editingAgent())
        m_store.catalogues().saveAgent(*m_store.copies().editingAgent());
    // Looked up again because `agent` was read before the save; if it is the very agent just
    // saved, that value would bring back the state before the edits.
    m_store.copies().setEditingAgent(m_store.catalogues().listedAgent(agent->id).value_or(*agent));
}

void Navigation::closeAgentEditor()
{
    // Comes first because the text and the change flag are cleared below, and unsaved edits would
    // go with them.
    m_store.editing().saveAgentEditorIfChanged();
    PaneUpdates::apply(m_store.panes(), m_store.panes().activePaneId(), [](PaneState& pane) {
        pane.agentEditorTabOpen = false;
        pane.agentEditorTabName.reset();
    });
    m_store.copies().setEditingAgentContent(std::nullopt);
    m_store.copies().setAgentEditorHasChanges(false);
    m_store.copies().forgetAgentEditorSubject();
    // Repeated now that the editor has no subject, so the watch reflects that.
    m_store.editing().watchEditedDefinitions();
    // A pane showing something else stays where it is; only one on the closed editor falls back to
    // the terminal. The other two close operations keep to this as well.
    if (m_store.panes().centerPane() == CenterPane::AgentEditor)
        m_store.panes().setCenterPane(CenterPane::Terminal);
}

void Navigation::closeSkillEditor()
{
    // The copy is dropped below, so its changes are written first.
    if (m_store.editing().skillHasChanges() && m_store.copies().editingSkill())
        m_store.catalogues().saveSkill(*m_store.copies().editingSkill());
    PaneUpdates::apply(m_store.panes(), m_store.panes().activePaneId(), [](PaneState& pane) {
        pane.skillEditorTabOpen = false;
        pane.skillEditorTabName.reset();
        pane.selectedSkillId.reset();
    });
    m_store.copies().setEditingSkill(std::nullopt);
    PaneUpdates::apply(m_store.panes(), m_store.panes().activePaneId(), [](PaneState& pane) {
        pane.viewingBundledFileURL.reset();
        if (pane.centerPane == CenterPane::SkillEditor)
            pane.centerPane = CenterPane::Terminal;
    });
}

void Navigation::closeScheduleEditor()
{
    // The schedule and cloud-trigger editors keep their own unsaved state; nothing is written here.
    PaneUpdates::apply(m_store.panes(), m_store.panes().activePaneId(), [](PaneState& pane) {
        pane.scheduleEditorTabOpen = false;
        pane.scheduleEditorTabName.reset();
        pane.editingSchedule.reset();
        pane.editingCloudTrigger.reset();
        if (pane.centerPane == CenterPane::ScheduleEditor)
            pane.centerPane = CenterPane::Terminal;
    });
}

void Navigation::handleSelectedAgentChange(const std::optional<QUuid>& newId)
{
    // Runs after the operation that moved the selection has returned. The editor's text is saved
    // only when it held unsaved edits as the selection moved: what is typed after that belongs to
    // the editor's own Save (a file deleted under it meanwhile must be told first, not written back).
    const bool editorHadChanges = m_store.copies().agentEditorHasChanges();
    // With this object as the context, Qt drops the queued call if the object is destroyed before
    // it runs.
    QMetaObject::invokeMethod(
        this,
        [this, newId, editorHadChanges] {
            if (editorHadChanges)
                m_store.editing().saveAgentEditorIfChanged();
            // Asked when the queued call runs: the operation that moved the selection may have
            // saved or replaced the copy by then, and a copy without changes is not written.
            if (m_store.editing().agentHasChanges() && m_store.copies().editingAgent())
                m_store.catalogues().saveAgent(*m_store.copies().editingAgent());
            if (!newId) {
                if (m_store.copies().editingAgent())
                    m_store.copies().setEditingAgent(std::nullopt);
                return;
            }
            // An id that is no longer in the catalogue matches nothing and leaves the editing copy
            // as it is.
            for (const Agent& agent : m_store.catalogues().agents()) {
                if (agent.id != *newId)
                    continue;
                // A copy already on the new agent is kept. selectAgent(), for one, has set it by
                // now, and setting it again could discard edits made since.
                if (!m_store.copies().editingAgent() || m_store.copies().editingAgent()->id != *newId)
                    m_store.copies().setEditingAgent(agent);
                return;
            }
        },
        Qt::QueuedConnection);
}

void Navigation::pushVisibleSessions(const QSet<QUuid>& visible, const QSet<QUuid>& newlyVisible)
{
    // Sessions that left the screen keep their marks; only the end of their next turn is now unseen.
    for (const QUuid& sessionId : newlyVisible) {
        // A session without a process has no mark to clear and is passed over.
        if (AgentProcess* process = m_store.services().processManager().process(sessionId))
            process->setHasUnreadOutput(false);
    }
    // Takes the whole visible set, not just the new sessions, so that those that left the screen
    // drop out of it.
    m_store.services().processManager().setViewingSessionIds(visible);
}
