/*
 * Holds the order and the English names of the permission modes. The list and the switch are
 * separate, so a new mode has to be added to both.
 */
#include "controls/PermissionModeLabel.h"

const QList<PermissionMode>& PermissionModeLabel::all()
{
    static const QList<PermissionMode> modes {PermissionMode::Default, PermissionMode::AcceptEdits,
                                              PermissionMode::DontAsk, PermissionMode::BypassPermissions,
                                              PermissionMode::Plan};
    return modes;
}

QString PermissionModeLabel::text(PermissionMode mode)
{
    switch (mode) {
    case PermissionMode::Default: return QStringLiteral("Default");
    case PermissionMode::AcceptEdits: return QStringLiteral("Accept Edits");
    case PermissionMode::DontAsk: return QStringLiteral("Don't Ask");
    case PermissionMode::BypassPermissions: return QStringLiteral("Bypass Permissions");
    case PermissionMode::Plan: return QStringLiteral("Plan");
    }
    // Reached only by a value outside the cases above, which gets an empty name.
    return QString();
}
