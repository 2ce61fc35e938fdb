#include "AppState.h"
#include "PanesState.h"

#include "AppStateCloudTriggerPanes.h"
#include "WorkingCopies.h"
#include "Navigation.h"

void AppState::showCloudTriggerEditor(const CloudTrigger& trigger)
{
    if (agentHasChanges() && m_copies->editingAgent())
        saveAgent(*m_copies->editingAgent());
    if (skillHasChanges() && m_copies->editingSkill())
        saveSkill(*m_copies->editingSkill());
    m_panes->updatePane(m_panes->activePaneId(), [&trigger](PaneState& pane) {
        pane.selectedSkillId.reset();
        pane.selectedAgentId.reset();
        pane.editingSchedule.reset();
        pane.editingCloudTrigger = trigger;
        pane.scheduleEditorTabOpen = true;
        pane.scheduleEditorTabName = trigger.name;
        pane.centerPane = CenterPane::ScheduleEditor;
    });
}

PaneID AppStateCloudTriggerPanes::activePaneId() const
{
    return m_state.panes().activePaneId();
}

std::optional<CloudTrigger> AppStateCloudTriggerPanes::paneTrigger(PaneID pane) const
{
    return m_state.panes().pane(pane).editingCloudTrigger;
}

void AppStateCloudTriggerPanes::setPaneTrigger(PaneID pane, const std::optional<CloudTrigger>& trigger)
{
    m_state.panes().updatePane(pane, [&trigger](PaneState& shown) { shown.editingCloudTrigger = trigger; });
}

void AppStateCloudTriggerPanes::showTrigger(const CloudTrigger& trigger)
{
    m_state.navigation().showCloudTriggerEditor(trigger);
}
