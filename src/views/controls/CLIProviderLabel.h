#pragma once

#include "CLIProviderType.h"

#include <QString>

// The name of an agent tool as pickers and menus show it, the same in both languages.
class CLIProviderLabel {
public:
    // "Claude Code" or "Codex CLI".
    static QString text(CLIProviderType provider);
};
