#pragma once

#include "lists/ItemReorderList.h"

class Catalogues;
class PresetState;
class ScheduleActions;
class SidebarState;

// The sidebar's drag-reorderable lists, each with a data type of its own so that a row of one list
// is never moved by a drag over another.
class SidebarReorderLists {
public:
    static ItemReorderList sessionPresets(PresetState& presets, SidebarState& sidebar);
    static ItemReorderList agents(Catalogues& catalogues, SidebarState& sidebar);
    static ItemReorderList shellPresets(PresetState& presets, SidebarState& sidebar);
    static ItemReorderList skills(Catalogues& catalogues, SidebarState& sidebar);
    static ItemReorderList schedules(ScheduleActions& schedules, SidebarState& sidebar);
};
