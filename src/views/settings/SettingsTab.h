#pragma once

#include "L10n.h"
#include "RawValueEnum.h"

// The tabs of the settings page, in the order the page lists them. The raw values name them; they are
// not stored anywhere.
enum class SettingsTab { General, Terminal, Agents, Notifications };

template <>
struct EnumRawValues<SettingsTab> {
    static constexpr bool listed = true;
    static constexpr std::pair<SettingsTab, const char*> cases[] = {
        {SettingsTab::General, "general"},
        {SettingsTab::Terminal, "terminal"},
        {SettingsTab::Agents, "agents"},
        {SettingsTab::Notifications, "notifications"},
    };
};

QString displayName(SettingsTab tab, const L10n& l10n);
// The name of the tab's symbol.
QString symbolName(SettingsTab tab);
