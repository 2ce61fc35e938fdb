#pragma once

#include "CloudTrigger.h"
#include "PaneID.h"

#include <optional>

// What the cloud triggers need of the centre panes: which pane is active, the trigger a pane's
// schedule editor holds, and opening a trigger there. The store that owns the panes answers.
class CloudTriggerPanes {
public:
    virtual ~CloudTriggerPanes() = default;

    virtual PaneID activePaneId() const = 0;
    // The copy of a trigger that the pane's schedule editor shows; none while it shows none.
    virtual std::optional<CloudTrigger> paneTrigger(PaneID pane) const = 0;
    virtual void setPaneTrigger(PaneID pane, const std::optional<CloudTrigger>& trigger) = 0;
    // Opens the trigger in the active pane's schedule editor tab (see AppState::showCloudTriggerEditor).
    virtual void showTrigger(const CloudTrigger& trigger) = 0;
};
