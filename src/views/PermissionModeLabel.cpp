/*
 * Maps each permission mode to its fixed, untranslated label.
 */
#include "PermissionModeLabel.h"

QString PermissionModeLabel::text(PermissionMode mode)
{
    switch (mode) {
    case PermissionMode::Default: return QStringLiteral("Default");
    case PermissionMode::AcceptEdits: return QStringLiteral("Accept Edits");
    case PermissionMode::DontAsk: return QStringLiteral("Don't Ask");
    case PermissionMode::BypassPermissions: return QStringLiteral("Bypass Permissions");
    case PermissionMode::Plan: return QStringLiteral("Plan");
    }
    // Reached only by a value outside the listed modes; with no default case, a compiler can warn
    // when a new mode lacks a label.
    return QString();
}
