#pragma once

#include "PermissionMode.h"

#include <QString>

// The name of a permission mode as pickers show it, the same in both languages.
class PermissionModeLabel {
public:
    // "Default", "Accept Edits", "Don't Ask", "Bypass Permissions" or "Plan".
    static QString text(PermissionMode mode);
};
