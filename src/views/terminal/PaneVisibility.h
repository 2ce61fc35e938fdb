#pragma once

#include "CenterPane.h"

// Which of a pane's centre contents is in front. At most one of the first five is set; an editor,
// the settings page or the file editor, when the centre shows one, is drawn over it.
struct PaneVisibility {
    bool orgChart = false;
    bool chat = false;
    bool terminal = false;
    bool start = false;
    bool empty = false;

    // `displayedIsChat`: the displayed session is in the chat display; `hasSessions`: the pane holds
    // session tabs; `hasSelectedAgent`: the pane's selected agent is loaded.
    static PaneVisibility compute(CenterPane centerPane, bool displayedIsChat, bool hasSessions, bool hasSelectedAgent);

    bool operator==(const PaneVisibility& other) const
    {
        return orgChart == other.orgChart && chat == other.chat && terminal == other.terminal && start == other.start
            && empty == other.empty;
    }
};
