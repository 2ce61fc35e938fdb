#pragma once

#include "PaneID.h"

#include <functional>

class PanesState;
struct PaneState;

// The one way a pane's fields change, kept to the store's operations (and to tests, which set a pane
// up field by field): views show PanesState and call named operations, and never include this.
class PaneUpdates {
public:
    // Calls `mutate` at most once on the pane, before this returns; for the secondary pane without a
    // split nothing happens at all. Afterwards the panes announce what the change moved (see
    // PanesState's signals) and their hooks hear of a moved selected agent of the active pane and of
    // the sessions now on screen.
    static void apply(PanesState& panes, PaneID id, const std::function<void(PaneState&)>& mutate);
};
