/*
 * Defines the agent colours and, through EnumRawValues, the raw text that each one maps to.
 */
#pragma once

#include "RawValueEnum.h"

// The colour tag of an agent.
enum class AgentColor { Red, Orange, Yellow, Green, Blue, Purple, Cyan, Magenta };

template <>
struct EnumRawValues<AgentColor> {
    static constexpr bool listed = true;
    // A new colour needs its own pair here too; the text is not derived from the enumerator's
    // name.
    static constexpr std::pair<AgentColor, const char*> cases[] = {
        {AgentColor::Red, "red"},
        {AgentColor::Orange, "orange"},
        {AgentColor::Yellow, "yellow"},
        {AgentColor::Green, "green"},
        {AgentColor::Blue, "blue"},
        {AgentColor::Purple, "purple"},
        {AgentColor::Cyan, "cyan"},
        {AgentColor::Magenta, "magenta"},
    };
};
