/*
 * Translates a permission mode into command-line arguments, with one switch for Codex and another
 * for other providers.
 */
#include "PermissionMode.h"

QStringList cliArgs(PermissionMode mode, CLIProviderType provider)
{
    const QStringList workspaceWrite {"--sandbox", "workspace-write", "-a", "on-request"};
    if (provider == CLIProviderType::Codex) {
        switch (mode) {
        // Codex gets the same arguments for both modes.
        case PermissionMode::Default:
        case PermissionMode::AcceptEdits:
            return workspaceWrite;
        case PermissionMode::DontAsk:
            return {"--sandbox", "workspace-write", "--ask-for-approval", "never"};
        case PermissionMode::BypassPermissions:
            return {"--dangerously-bypass-approvals-and-sandbox"};
        case PermissionMode::Plan:
            return {"--sandbox", "read-only"};
        }
        // A mode without a case above adds no arguments.
        return {};
    }
    switch (mode) {
    case PermissionMode::Default:
        return {};
    case PermissionMode::BypassPermissions:
        return {"--dangerously-skip-permissions"};
    case PermissionMode::AcceptEdits:
    case PermissionMode::DontAsk:
    case PermissionMode::Plan:
        // The raw value goes straight onto the command line, so renaming it changes what the tool
        // receives.
        return {"--permission-mode", toRaw(mode)};
    }
    return {};
}
