#pragma once

#include "AppLanguage.h"
#include "RawValueEnum.h"

// The terminals' cursor shape, stored under the setting `terminalCursorStyle`.
enum class TerminalCursorStyleSetting { Block, Bar, Underline };

template <>
struct EnumRawValues<TerminalCursorStyleSetting> {
    static constexpr bool listed = true;
    static constexpr std::pair<TerminalCursorStyleSetting, const char*> cases[] = {
        {TerminalCursorStyleSetting::Block, "block"},
        {TerminalCursorStyleSetting::Bar, "bar"},
        {TerminalCursorStyleSetting::Underline, "underline"},
    };
};

// The label in the interface language: Japanese for `ja`, English otherwise.
QString displayName(TerminalCursorStyleSetting style, AppLanguage language);
