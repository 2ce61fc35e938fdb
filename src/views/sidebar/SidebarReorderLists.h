#pragma once

#include "ItemReorderList.h"

class AppState;
class SidebarState;

// The sidebar's drag-reorderable lists, each with a data type of its own so that a row of one list
// is never moved by a drag over another.
class SidebarReorderLists {
public:
    static ItemReorderList sessionPresets(AppState& state, SidebarState& sidebar);
    static ItemReorderList agents(AppState& state, SidebarState& sidebar);
    static ItemReorderList shellPresets(AppState& state, SidebarState& sidebar);
    static ItemReorderList skills(AppState& state, SidebarState& sidebar);
    static ItemReorderList schedules(AppState& state, SidebarState& sidebar);
};
