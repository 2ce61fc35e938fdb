#pragma once

#include "RawValueEnum.h"

// The tabs of the sidebar. The raw values are the stored form: the sidebar keeps the user's tab order
// as a comma-separated list of them.
enum class SidebarTab { Sessions, Agents, Skills, Schedules, Files, Shells };

template <>
struct EnumRawValues<SidebarTab> {
    static constexpr bool listed = true;
    static constexpr std::pair<SidebarTab, const char*> cases[] = {
        {SidebarTab::Sessions, "Sessions"},
        {SidebarTab::Agents, "Agents"},
        {SidebarTab::Skills, "Skills"},
        {SidebarTab::Schedules, "Schedules"},
        {SidebarTab::Files, "Files"},
        {SidebarTab::Shells, "Shells"},
    };
};
