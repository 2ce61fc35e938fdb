/*
 * Gives access to the cloud trigger edited in a pane by passing each call on to AppState: reads
 * return the pane's trigger by value, writes go through PaneUpdates::apply, and showing a trigger
 * is left to the navigation.
 */
#include "AppState.h"
#include "PanesState.h"

#include "AppStateCloudTriggerPanes.h"
#include "PaneUpdates.h"
#include "WorkingCopies.h"
#include "Navigation.h"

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
    PaneUpdates::apply(m_state.panes(), pane, [&trigger](PaneState& shown) { shown.editingCloudTrigger = trigger; });
}

void AppStateCloudTriggerPanes::showTrigger(const CloudTrigger& trigger)
{
    m_state.navigation().showCloudTriggerEditor(trigger);
}
