/*
 * Moves the selection between agents, skills, schedules and sessions, and opens and closes the
 * matching editor tabs. Panes hold ids and tab state, the catalogues hold the definitions, and the
 * working copies hold what is being edited. A selecting operation therefore writes pending edits
 * first, reads the definition again from the catalogue, and then replaces the working copy.
 * Closing an editor likewise saves before it clears the copy. Lookups by id can come back empty,
 * because a reload gives definitions new ids.
 */
#include "AppState.h"
#include "PanesState.h"
#include "SessionTabsState.h"

#include "WorkingCopies.h"
#include "Catalogues.h"
#include "DefinitionEditing.h"

std::optional<Agent> AppState::selectedAgent() const
{
    // The id may outlive the definition it names, so a set selection can still yield no agent.
    const std::optional<QUuid> id = m_panes->activePane().selectedAgentId;
    return id ? listedAgent(*id) : std::nullopt;
}

std::optional<Skill> AppState::selectedSkill() const
{
    const std::optional<QUuid> id = m_panes->activePane().selectedSkillId;
    if (!id)
        return std::nullopt;
    for (const Skill& skill : catalogues().skills()) {
        if (skill.id == *id)
            return skill;
    }
    return std::nullopt;
}

std::optional<Agent> AppState::listedAgent(const QUuid& agentId) const
{
    for (const Agent& agent : catalogues().agents()) {
        if (agent.id == agentId)
            return agent;
    }
    return std::nullopt;
}

std::optional<Agent> AppState::agentForSession(const AgentSession& session) const
{
    // The id is tried first because it is exact while the catalogue is unchanged. A session begun
    // before a reload fails here and is matched by its definition file instead; without a file
    // path it stays unmatched.
    if (const std::optional<Agent> agent = listedAgent(session.agentId))
        return agent;
    // Ids are new at every catalogue load; the definition file is what lasts.
    if (!session.agentFilePath || session.agentFilePath->isEmpty())
        return std::nullopt;
    for (const Agent& agent : catalogues().agents()) {
        if (agent.filePath == *session.agentFilePath)
            return agent;
    }
    return std::nullopt;
}

void AppState::savePendingEdits()
{
    // The editor's text is saved before the change checks below, so they judge the working copy as
    // that save left it.
    saveAgentEditorIfChanged();
    if (editing().agentHasChanges() && m_copies->editingAgent())
        catalogues().saveAgent(*m_copies->editingAgent());
    if (editing().skillHasChanges() && m_copies->editingSkill())
        catalogues().saveSkill(*m_copies->editingSkill());
}

// The selecting operations take the agent or skill as the catalogue holds it once the pending edits
// are written: the caller's value may predate that write, and as the new editing copy it would count
// as a change and later be written back over the user's edits.

void AppState::selectAgent(Agent agent)
{
    savePendingEdits();
    // If the agent is no longer listed after the save, the caller's value is used rather than
    // dropping the selection.
    const Agent current = listedAgent(agent.id).value_or(agent);
    m_panes->setSelectedAgentId(agent.id);
    m_panes->setSelectedSkillId(std::nullopt);
    m_copies->setEditingAgent(current);
    // An open agent editor or org chart stays in view and follows the new selection; any other
    // centre pane gives way to the terminal.
    if (m_panes->centerPane() != CenterPane::AgentEditor && m_panes->centerPane() != CenterPane::OrgChart)
        m_panes->setCenterPane(CenterPane::Terminal);
}

void AppState::showAgentEditor(Agent agent)
{
    savePendingEdits();
    const Agent current = listedAgent(agent.id).value_or(agent);
    m_panes->setSelectedAgentId(agent.id);
    m_panes->setSelectedSkillId(std::nullopt);
    m_copies->setEditingAgent(current);
    m_copies->openAgentEditorOn(current);
    // The text is taken from the same `current` as the working copy, and the change flag is then
    // cleared, so the editor opens on saved content with nothing to write back.
    m_copies->setEditingAgentContent(current.systemPrompt);
    m_copies->setAgentEditorHasChanges(false);
    m_panes->setAgentEditorTabOpen(true);
    m_panes->setAgentEditorTabName(current.name);
    m_panes->setCenterPane(CenterPane::AgentEditor);
    // Runs last, when the editor's subject and content are in place for the watcher to go by.
    watchEditedDefinitions();
}

void AppState::selectSkill(Skill skill)
{
    savePendingEdits();
    // Same rule as for agents: the listed skill wins over the argument, which serves as the
    // fallback when the id is not in the catalogue.
    Skill current = skill;
    for (const Skill& listed : catalogues().skills()) {
        if (listed.id == skill.id) {
            current = listed;
            break;
        }
    }
    m_panes->setSelectedAgentId(std::nullopt);
    m_panes->setSelectedSkillId(skill.id);
    m_copies->setEditingSkill(current);
    m_panes->setSkillEditorTabOpen(true);
    m_panes->setSkillEditorTabName(current.name);
    // The skill editor would otherwise keep pointing at a bundled file of the skill shown before.
    m_panes->setViewingBundledFileURL(std::nullopt);
    m_panes->setCenterPane(CenterPane::SkillEditor);
}

void AppState::showScheduleEditor(AgentSchedule schedule)
{
    savePendingEdits();
    m_panes->setSelectedSkillId(std::nullopt);
    // A schedule knows its agent by name, so the first agent of that name in catalogue order is
    // selected. With no match the id stays empty and the agent selection is cleared.
    std::optional<QUuid> agentId;
    for (const Agent& agent : catalogues().agents()) {
        if (agent.name == schedule.agentName) {
            agentId = agent.id;
            break;
        }
    }
    // The editing copy follows through the selection-change handler.
    m_panes->setSelectedAgentId(agentId);
    // One update sets the schedule and drops any cloud trigger, so the pane never holds both as
    // the subject of its schedule editor.
    m_panes->updatePane(m_panes->activePaneId(), [&schedule](PaneState& pane) {
        pane.editingSchedule = schedule;
        pane.editingCloudTrigger.reset();
        pane.scheduleEditorTabOpen = true;
        pane.scheduleEditorTabName = schedule.agentName;
        pane.centerPane = CenterPane::ScheduleEditor;
    });
}

std::optional<AgentSession> AppState::showSessionInItsPane(const QUuid& sessionId)
{
    // An unknown session leaves the panes untouched, including which of them is active.
    const std::optional<AgentSession> session = m_sessionTabs->openTab(sessionId);
    if (!session)
        return std::nullopt;
    // The session's own pane becomes active, even when the request came from the other one.
    m_panes->setActivePaneId(session->paneId);
    m_panes->updatePane(session->paneId, [&sessionId](PaneState& pane) {
        pane.selectedSessionId = sessionId;
        pane.centerPane = CenterPane::Terminal;
    });
    return session;
}

void AppState::selectSession(const QUuid& sessionId)
{
    const std::optional<AgentSession> session = showSessionInItsPane(sessionId);
    // A creation session is shown, but the agent selection and its working copy stay as they were.
    if (!session || session->isCreationSession)
        return;
    const PaneID paneId = session->paneId;
    const std::optional<Agent> agent = agentForSession(*session);
    if (!agent) {
        // A changed copy is saved and cleared by the selection-change handler.
        m_panes->updatePane(paneId, [](PaneState& pane) { pane.selectedAgentId.reset(); });
        return;
    }
    m_panes->updatePane(paneId, [&agent](PaneState& pane) { pane.selectedAgentId = agent->id; });
    // Saved here because the next step replaces the working copy.
    if (editing().agentHasChanges() && m_copies->editingAgent())
        catalogues().saveAgent(*m_copies->editingAgent());
    // `agent` was read before that save, so it is looked up once more to pick up what was just
    // written.
    m_copies->setEditingAgent(listedAgent(agent->id).value_or(*agent));
}

void AppState::closeAgentEditor()
{
    // Must come before the content is cleared below, or unsaved text would be lost.
    saveAgentEditorIfChanged();
    m_panes->updatePane(m_panes->activePaneId(), [](PaneState& pane) {
        pane.agentEditorTabOpen = false;
        pane.agentEditorTabName.reset();
    });
    m_copies->setEditingAgentContent(std::nullopt);
    m_copies->setAgentEditorHasChanges(false);
    // Forgotten before the watches are renewed, so that the closed editor's definition no longer
    // counts as edited.
    m_copies->forgetAgentEditorSubject();
    watchEditedDefinitions();
    if (m_panes->centerPane() == CenterPane::AgentEditor)
        m_panes->setCenterPane(CenterPane::Terminal);
}

void AppState::closeSkillEditor()
{
    // Written while the working copy still exists; it is emptied further down.
    if (editing().skillHasChanges() && m_copies->editingSkill())
        catalogues().saveSkill(*m_copies->editingSkill());
    m_panes->updatePane(m_panes->activePaneId(), [](PaneState& pane) {
        pane.skillEditorTabOpen = false;
        pane.skillEditorTabName.reset();
        // Unlike closing the agent editor, closing the skill editor also ends the selection.
        pane.selectedSkillId.reset();
    });
    m_copies->setEditingSkill(std::nullopt);
    m_panes->updatePane(m_panes->activePaneId(), [](PaneState& pane) {
        pane.viewingBundledFileURL.reset();
        // Another view in the centre is left alone; the terminal replaces just the editor being
        // closed.
        if (pane.centerPane == CenterPane::SkillEditor)
            pane.centerPane = CenterPane::Terminal;
    });
}

void AppState::closeScheduleEditor()
{
    // The schedule and cloud-trigger editors keep their own unsaved state; nothing is written here.
    m_panes->updatePane(m_panes->activePaneId(), [](PaneState& pane) {
        pane.scheduleEditorTabOpen = false;
        pane.scheduleEditorTabName.reset();
        pane.editingSchedule.reset();
        pane.editingCloudTrigger.reset();
        if (pane.centerPane == CenterPane::ScheduleEditor)
            pane.centerPane = CenterPane::Terminal;
    });
}
