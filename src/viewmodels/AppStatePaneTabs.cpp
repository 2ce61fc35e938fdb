/*
 * Changes what a pane shows by editing its PaneState through updatePane. Showing an editor also
 * fills in a missing selection from the working copy, and closing a tab falls back to the
 * terminal. Selecting a session or file starts from the item and finds the pane that owns it.
 */
#include "AppState.h"
#include "PanesState.h"
#include "FileTabsState.h"

#include "WorkingCopies.h"
#include "Navigation.h"

void AppState::showOrgChartTab(PaneID paneId)
{
    m_panes->updatePane(paneId, [](PaneState& pane) { pane.centerPane = CenterPane::OrgChart; });
}

void AppState::showAgentEditorTab(PaneID paneId)
{
    m_panes->updatePane(paneId, [](PaneState& pane) { pane.centerPane = CenterPane::AgentEditor; });
    // A pane that has an agent selected keeps it, even if the working copy is of another agent.
    if (m_panes->pane(paneId).selectedAgentId || !m_copies->editingAgent())
        return;
    const QUuid agentId = m_copies->editingAgent()->id;
    m_panes->updatePane(paneId, [&agentId](PaneState& pane) {
        // The skill is cleared along with this, so the pane does not hold both selections;
        // showSkillEditorTab does the reverse.
        pane.selectedSkillId.reset();
        pane.selectedAgentId = agentId;
    });
}

void AppState::showSkillEditorTab(PaneID paneId)
{
    m_panes->updatePane(paneId, [](PaneState& pane) {
        // Without this the bundled file would stay in front, and activeBundledFileURL would keep
        // directing the menu's save to it.
        pane.viewingBundledFileURL.reset();
        pane.centerPane = CenterPane::SkillEditor;
    });
    if (m_panes->pane(paneId).selectedSkillId || !m_copies->editingSkill())
        return;
    const QUuid skillId = m_copies->editingSkill()->id;
    m_panes->updatePane(paneId, [&skillId](PaneState& pane) {
        pane.selectedAgentId.reset();
        pane.selectedSkillId = skillId;
    });
}

void AppState::showScheduleEditorTab(PaneID paneId)
{
    m_panes->updatePane(paneId, [](PaneState& pane) { pane.centerPane = CenterPane::ScheduleEditor; });
}

void AppState::showSettingsTab(PaneID paneId)
{
    m_panes->updatePane(paneId, [](PaneState& pane) {
        pane.settingsTabOpen = true;
        pane.centerPane = CenterPane::Settings;
    });
}

void AppState::closeOrgChartTab(PaneID paneId)
{
    m_panes->updatePane(paneId, [](PaneState& pane) {
        pane.orgChartTabOpen = false;
        // Closing a tab that lies behind another leaves the visible content alone.
        if (pane.centerPane == CenterPane::OrgChart)
            pane.centerPane = CenterPane::Terminal;
    });
}

void AppState::closeSettingsTab(PaneID paneId)
{
    m_panes->updatePane(paneId, [](PaneState& pane) {
        pane.settingsTabOpen = false;
        if (pane.centerPane == CenterPane::Settings)
            pane.centerPane = CenterPane::Terminal;
    });
}

void AppState::toggleSettings()
{
    // Toggling off only moves to the terminal; it does not clear settingsTabOpen here, as
    // closeSettingsTab does.
    if (m_panes->centerPane() == CenterPane::Settings)
        m_panes->setCenterPane(CenterPane::Terminal);
    else
        navigation().showSettingsTab(m_panes->activePaneId());
}

void AppState::selectSessionTab(const QUuid& sessionId)
{
    const std::optional<AgentSession> session = showSessionInItsPane(sessionId);
    // A creation session leaves the pane's agent selection as it was.
    if (!session || session->isCreationSession)
        return;
    // When no agent is found the selection is cleared, so the agent of the previous session does
    // not stay selected beside this one.
    if (const std::optional<Agent> agent = agentForSession(*session))
        navigation().selectAgent(*agent);
    else
        m_panes->updatePane(session->paneId, [](PaneState& pane) { pane.selectedAgentId.reset(); });
}

void AppState::selectFileTab(const QUuid& fileId)
{
    const std::optional<PaneID> owner = m_fileTabs->paneOwningFile(fileId);
    if (!owner)
        return;
    m_panes->setActivePaneId(*owner);
    m_panes->updatePane(*owner, [&fileId](PaneState& pane) {
        pane.selectedFileId = fileId;
        pane.centerPane = CenterPane::FileEditor;
    });
}

