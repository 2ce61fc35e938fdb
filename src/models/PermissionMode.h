#pragma once

#include "CLIProviderType.h"
#include "RawValueEnum.h"

#include <QStringList>

// How freely the agent tool may act without asking.
enum class PermissionMode { Default, AcceptEdits, DontAsk, BypassPermissions, Plan };

template <>
struct EnumRawValues<PermissionMode> {
    static constexpr bool listed = true;
    static constexpr std::pair<PermissionMode, const char*> cases[] = {
        {PermissionMode::Default, "default"},
        {PermissionMode::AcceptEdits, "acceptEdits"},
        {PermissionMode::DontAsk, "dontAsk"},
        {PermissionMode::BypassPermissions, "bypassPermissions"},
        {PermissionMode::Plan, "plan"},
    };
};

// The flags that put `provider`'s tool into this mode, in command-line order.
QStringList cliArgs(PermissionMode mode, CLIProviderType provider);
