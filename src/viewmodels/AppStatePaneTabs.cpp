#include "AppState.h"

#include "TabReorder.h"
#include "WorkingCopies.h"

void AppState::showOrgChartTab(PaneID paneId)
{
    updatePane(paneId, [](PaneState& pane) { pane.centerPane = CenterPane::OrgChart; });
}

void AppState::showAgentEditorTab(PaneID paneId)
{
    updatePane(paneId, [](PaneState& pane) { pane.centerPane = CenterPane::AgentEditor; });
    if (pane(paneId).selectedAgentId || !m_copies->editingAgent())
        return;
    const QUuid agentId = m_copies->editingAgent()->id;
    updatePane(paneId, [&agentId](PaneState& pane) {
        pane.selectedSkillId.reset();
        pane.selectedAgentId = agentId;
    });
}

void AppState::showSkillEditorTab(PaneID paneId)
{
    updatePane(paneId, [](PaneState& pane) {
        pane.viewingBundledFileURL.reset();
        pane.centerPane = CenterPane::SkillEditor;
    });
    if (pane(paneId).selectedSkillId || !m_copies->editingSkill())
        return;
    const QUuid skillId = m_copies->editingSkill()->id;
    updatePane(paneId, [&skillId](PaneState& pane) {
        pane.selectedAgentId.reset();
        pane.selectedSkillId = skillId;
    });
}

void AppState::showScheduleEditorTab(PaneID paneId)
{
    updatePane(paneId, [](PaneState& pane) { pane.centerPane = CenterPane::ScheduleEditor; });
}

void AppState::showSettingsTab(PaneID paneId)
{
    updatePane(paneId, [](PaneState& pane) {
        pane.settingsTabOpen = true;
        pane.centerPane = CenterPane::Settings;
    });
}

void AppState::closeOrgChartTab(PaneID paneId)
{
    updatePane(paneId, [](PaneState& pane) {
        pane.orgChartTabOpen = false;
        if (pane.centerPane == CenterPane::OrgChart)
            pane.centerPane = CenterPane::Terminal;
    });
}

void AppState::closeSettingsTab(PaneID paneId)
{
    updatePane(paneId, [](PaneState& pane) {
        pane.settingsTabOpen = false;
        if (pane.centerPane == CenterPane::Settings)
            pane.centerPane = CenterPane::Terminal;
    });
}

void AppState::toggleSettings()
{
    if (centerPane() == CenterPane::Settings)
        setCenterPane(CenterPane::Terminal);
    else
        showSettingsTab(m_activePaneId);
}

void AppState::selectSessionTab(const QUuid& sessionId)
{
    const std::optional<AgentSession> session = showSessionInItsPane(sessionId);
    if (!session || session->isCreationSession)
        return;
    if (const std::optional<Agent> agent = agentForSession(*session))
        selectAgent(*agent);
    else
        updatePane(session->paneId, [](PaneState& pane) { pane.selectedAgentId.reset(); });
}

void AppState::selectFileTab(const QUuid& fileId)
{
    const std::optional<PaneID> owner = paneOwningFile(fileId);
    if (!owner)
        return;
    setActivePaneId(*owner);
    updatePane(*owner, [&fileId](PaneState& pane) {
        pane.selectedFileId = fileId;
        pane.centerPane = CenterPane::FileEditor;
    });
}

void AppState::reorderSessionTabs(const QUuid& draggedId, const QUuid& targetId)
{
    QList<AgentSession> sessions = m_activeSessions;
    if (TabReorder::moveOnto(sessions, draggedId, targetId))
        setActiveSessions(sessions);
}

void AppState::reorderFileTabs(const QUuid& draggedId, const QUuid& targetId)
{
    QList<OpenFile> files = m_openFiles;
    if (TabReorder::moveOnto(files, draggedId, targetId))
        setOpenFiles(files);
}
