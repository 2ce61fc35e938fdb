/*
 * Names what a pane's centre can show and ties each value to a fixed string.
 */
#pragma once

#include "RawValueEnum.h"

// What the centre of a pane shows.
enum class CenterPane { Terminal, OrgChart, AgentEditor, SkillEditor, ScheduleEditor, FileEditor, Settings };

template <>
struct EnumRawValues<CenterPane> {
    static constexpr bool listed = true;
    // A new enumerator needs its own row here; the array compiles without it, so nothing points
    // out the gap.
    static constexpr std::pair<CenterPane, const char*> cases[] = {
        {CenterPane::Terminal, "terminal"},
        {CenterPane::OrgChart, "orgChart"},
        {CenterPane::AgentEditor, "agentEditor"},
        {CenterPane::SkillEditor, "skillEditor"},
        {CenterPane::ScheduleEditor, "scheduleEditor"},
        {CenterPane::FileEditor, "fileEditor"},
        {CenterPane::Settings, "settings"},
    };
};
