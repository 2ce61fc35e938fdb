#include "AppState.h"

#include "AgentProcessManager.h"
#include "WorkingCopies.h"

#include <QMetaObject>

PaneState AppState::pane(PaneID id) const
{
    if (id == PaneID::Secondary && m_secondaryPane)
        return *m_secondaryPane;
    return m_primaryPane;
}

QSet<QUuid> AppState::visibleSessionIds() const
{
    QSet<QUuid> visible;
    if (m_primaryPane.centerPane == CenterPane::Terminal && m_primaryPane.selectedSessionId)
        visible.insert(*m_primaryPane.selectedSessionId);
    if (m_secondaryPane && m_secondaryPane->centerPane == CenterPane::Terminal && m_secondaryPane->selectedSessionId)
        visible.insert(*m_secondaryPane->selectedSessionId);
    return visible;
}

SidePanelTarget AppState::inspectorTarget() const
{
    const PaneState active = pane(m_activePaneId);
    if (active.selectedSkillId)
        return SidePanelTarget::Skill;
    if (active.selectedAgentId)
        return SidePanelTarget::Agent;
    return SidePanelTarget::None;
}

std::optional<PaneID> AppState::paneOwningSession(const QUuid& sessionId) const
{
    for (const AgentSession& session : m_activeSessions) {
        if (session.id == sessionId)
            return session.paneId;
    }
    return std::nullopt;
}

std::optional<PaneID> AppState::paneOwningFile(const QUuid& fileId) const
{
    for (const OpenFile& file : m_openFiles) {
        if (file.id == fileId)
            return file.paneId;
    }
    return std::nullopt;
}

void AppState::updatePane(PaneID id, const std::function<void(PaneState&)>& mutate)
{
    const QSet<QUuid> visibleBefore = visibleSessionIds();
    if (id == PaneID::Secondary && !m_secondaryPane)
        return;
    PaneState& target = id == PaneID::Primary ? m_primaryPane : *m_secondaryPane;
    const std::optional<QUuid> previousAgent = target.selectedAgentId;
    mutate(target);
    const std::optional<QUuid> newAgent = target.selectedAgentId;
    if (id == PaneID::Primary)
        emit primaryPaneChanged();
    else
        emit secondaryPaneChanged();
    if (id == m_activePaneId && !isReloadingAgents() && newAgent != previousAgent)
        handleSelectedAgentChange(newAgent);
    applyVisibilityChange(visibleBefore);
}

void AppState::applyVisibilityChange(const QSet<QUuid>& old)
{
    const QSet<QUuid> visible = visibleSessionIds();
    if (visible == old)
        return;
    const QSet<QUuid> newlyVisible = QSet<QUuid>(visible).subtract(old);
    // The sets are the ones computed now, whatever the panes show by the time the call runs.
    QMetaObject::invokeMethod(
        this, [this, visible, newlyVisible] { pushVisibleSessions(visible, newlyVisible); }, Qt::QueuedConnection);
}

void AppState::handleSelectedAgentChange(const std::optional<QUuid>& newId)
{
    // Runs after the operation that moved the selection has returned. The editor's text is saved
    // only when it held unsaved edits as the selection moved: what is typed after that belongs to
    // the editor's own Save (a file deleted under it meanwhile must be told first, not written back).
    const bool editorHadChanges = m_copies->agentEditorHasChanges();
    QMetaObject::invokeMethod(
        this,
        [this, newId, editorHadChanges] {
            if (editorHadChanges)
                saveAgentEditorIfChanged();
            if (agentHasChanges() && m_copies->editingAgent())
                saveAgent(*m_copies->editingAgent());
            if (!newId) {
                if (m_copies->editingAgent())
                    m_copies->setEditingAgent(std::nullopt);
                return;
            }
            for (const Agent& agent : agents()) {
                if (agent.id != *newId)
                    continue;
                if (!m_copies->editingAgent() || m_copies->editingAgent()->id != *newId)
                    m_copies->setEditingAgent(agent);
                return;
            }
        },
        Qt::QueuedConnection);
}

void AppState::setCenterPane(CenterPane value)
{
    updatePane(m_activePaneId, [&value](PaneState& pane) { pane.centerPane = value; });
}

void AppState::setSelectedSessionId(const std::optional<QUuid>& value)
{
    updatePane(m_activePaneId, [&value](PaneState& pane) { pane.selectedSessionId = value; });
}

void AppState::setSelectedFileId(const std::optional<QUuid>& value)
{
    updatePane(m_activePaneId, [&value](PaneState& pane) { pane.selectedFileId = value; });
}

void AppState::setSelectedAgentId(const std::optional<QUuid>& value)
{
    updatePane(m_activePaneId, [&value](PaneState& pane) { pane.selectedAgentId = value; });
}

void AppState::setSelectedSkillId(const std::optional<QUuid>& value)
{
    updatePane(m_activePaneId, [&value](PaneState& pane) { pane.selectedSkillId = value; });
}

void AppState::setOrgChartTabOpen(bool value)
{
    updatePane(m_activePaneId, [&value](PaneState& pane) { pane.orgChartTabOpen = value; });
}

void AppState::setAgentEditorTabOpen(bool value)
{
    updatePane(m_activePaneId, [&value](PaneState& pane) { pane.agentEditorTabOpen = value; });
}

void AppState::setAgentEditorTabName(const std::optional<QString>& value)
{
    updatePane(m_activePaneId, [&value](PaneState& pane) { pane.agentEditorTabName = value; });
}

void AppState::setSkillEditorTabOpen(bool value)
{
    updatePane(m_activePaneId, [&value](PaneState& pane) { pane.skillEditorTabOpen = value; });
}

void AppState::setSkillEditorTabName(const std::optional<QString>& value)
{
    updatePane(m_activePaneId, [&value](PaneState& pane) { pane.skillEditorTabName = value; });
}

void AppState::setScheduleEditorTabOpen(bool value)
{
    updatePane(m_activePaneId, [&value](PaneState& pane) { pane.scheduleEditorTabOpen = value; });
}

void AppState::setScheduleEditorTabName(const std::optional<QString>& value)
{
    updatePane(m_activePaneId, [&value](PaneState& pane) { pane.scheduleEditorTabName = value; });
}

void AppState::setSettingsTabOpen(bool value)
{
    updatePane(m_activePaneId, [&value](PaneState& pane) { pane.settingsTabOpen = value; });
}

void AppState::setViewingBundledFileURL(const std::optional<QUrl>& value)
{
    updatePane(m_activePaneId, [&value](PaneState& pane) { pane.viewingBundledFileURL = value; });
}

void AppState::setEditingSchedule(const std::optional<AgentSchedule>& value)
{
    updatePane(m_activePaneId, [&value](PaneState& pane) { pane.editingSchedule = value; });
}

void AppState::setEditingCloudTrigger(const std::optional<CloudTrigger>& value)
{
    updatePane(m_activePaneId, [&value](PaneState& pane) { pane.editingCloudTrigger = value; });
}
void AppState::pushVisibleSessions(const QSet<QUuid>& visible, const QSet<QUuid>& newlyVisible)
{
    // Sessions that left the screen keep their marks; only the end of their next turn is now unseen.
    for (const QUuid& sessionId : newlyVisible) {
        if (AgentProcess* process = m_processManager->process(sessionId))
            process->setHasUnreadOutput(false);
    }
    m_processManager->setViewingSessionIds(visible);
}
