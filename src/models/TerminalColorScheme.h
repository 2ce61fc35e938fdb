#pragma once

#include "RawValueEnum.h"
#include "TerminalTheme.h"

// The terminals' colour scheme, stored under the setting `terminalColorScheme`.
enum class TerminalColorScheme { Default, Claude, SolarizedDark, SolarizedLight, Monokai, Nord, DraculaPro };

template <>
struct EnumRawValues<TerminalColorScheme> {
    static constexpr bool listed = true;
    static constexpr std::pair<TerminalColorScheme, const char*> cases[] = {
        {TerminalColorScheme::Default, "default"},
        {TerminalColorScheme::Claude, "claude"},
        {TerminalColorScheme::SolarizedDark, "solarized-dark"},
        {TerminalColorScheme::SolarizedLight, "solarized-light"},
        {TerminalColorScheme::Monokai, "monokai"},
        {TerminalColorScheme::Nord, "nord"},
        {TerminalColorScheme::DraculaPro, "dracula-pro"},
    };
};

// The scheme's fixed colour pair; `Default` gives TerminalTheme::defaultDark().
TerminalTheme theme(TerminalColorScheme scheme);
