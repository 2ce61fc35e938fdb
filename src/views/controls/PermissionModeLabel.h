#pragma once

#include "PermissionMode.h"

#include <QList>
#include <QString>

// The name of a permission mode as pickers and rows show it, the same in both languages.
class PermissionModeLabel {
public:
    // Every mode, in the order pickers offer them.
    static const QList<PermissionMode>& all();
    // "Default", "Accept Edits", "Don't Ask", "Bypass Permissions" or "Plan".
    static QString text(PermissionMode mode);
};
