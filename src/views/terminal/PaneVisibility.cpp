/*
 * Picks exactly one pane content by fixed priority: organisation chart, chat, terminal, start
 * form, then the empty state.
 */
#include "PaneVisibility.h"

PaneVisibility PaneVisibility::compute(CenterPane centerPane, bool displayedIsChat, bool hasSessions,
                                       bool hasSelectedAgent)
{
    PaneVisibility visibility;
    visibility.orgChart = centerPane == CenterPane::OrgChart;
    visibility.chat = !visibility.orgChart && displayedIsChat;
    visibility.terminal = !visibility.orgChart && !visibility.chat && hasSessions;
    // With no chart, chat or sessions, a selected agent gives start; without one, empty is set.
    visibility.start = !visibility.orgChart && !visibility.chat && !visibility.terminal && hasSelectedAgent;
    visibility.empty = !visibility.orgChart && !visibility.chat && !visibility.terminal && !visibility.start;
    return visibility;
}
