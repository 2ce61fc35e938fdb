#pragma once

#include "CloudTriggerPanes.h"

class AppState;

// The panes of the store, as the cloud triggers see them.
class AppStateCloudTriggerPanes final : public CloudTriggerPanes {
public:
    explicit AppStateCloudTriggerPanes(AppState& state) : m_state(state) {}

    PaneID activePaneId() const override;
    std::optional<CloudTrigger> paneTrigger(PaneID pane) const override;
    void setPaneTrigger(PaneID pane, const std::optional<CloudTrigger>& trigger) override;
    void showTrigger(const CloudTrigger& trigger) override;

private:
    AppState& m_state;
};
