/*
 * Ties the four effort levels, from lowest to highest, to their raw texts in a compile-time table
 * that specialises EnumRawValues.
 */
#pragma once

#include "RawValueEnum.h"

// The `effort` value of a skill.
enum class SkillEffort { Low, Medium, High, Max };

template <>
struct EnumRawValues<SkillEffort> {
    static constexpr bool listed = true;
    static constexpr std::pair<SkillEffort, const char*> cases[] = {
        {SkillEffort::Low, "low"},
        {SkillEffort::Medium, "medium"},
        {SkillEffort::High, "high"},
        {SkillEffort::Max, "max"},
    };
};
