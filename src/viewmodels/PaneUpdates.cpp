/*
 * Forwards the change to PanesState::updatePane(), which it reaches as a friend.
 */
#include "PaneUpdates.h"

#include "PanesState.h"

void PaneUpdates::apply(PanesState& panes, PaneID id, const std::function<void(PaneState&)>& mutate)
{
    panes.updatePane(id, mutate);
}
