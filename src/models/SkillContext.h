/*
 * Ties the two skill contexts to their raw texts in a compile-time table that specialises
 * EnumRawValues.
 */
#pragma once

#include "RawValueEnum.h"

// The `context` value of a skill.
enum class SkillContext { Inline, Fork };

template <>
struct EnumRawValues<SkillContext> {
    static constexpr bool listed = true;
    static constexpr std::pair<SkillContext, const char*> cases[] = {
        {SkillContext::Inline, "inline"},
        {SkillContext::Fork, "fork"},
    };
};
