#pragma once

#include "AgentModel.h"
#include "AgentSession.h"
#include "CLIProviderType.h"
#include "PermissionMode.h"
#include "SessionPreset.h"

#include <QString>
#include <QUuid>

#include <optional>

// What the session preset sheet holds while the user types, and the preset it saves. Nothing is
// written until the sheet is confirmed.
struct SessionPresetForm {
    QString name;
    CLIProviderType provider = CLIProviderType::Claude;
    AgentModel model;
    PermissionMode permissionMode = PermissionMode::Default;
    // Plain path, kept exactly as typed; empty for none.
    QString directory;
    QString systemPrompt;
    QString customFlags;
    // "Manual": the preset runs a command line of its own instead of a tool.
    bool isCommandMode = false;
    QString rawCommand;

    // The form for editing `editing`, else for a new preset named after `saveFromSession` and set in its
    // folder (nothing else is taken from the session), else empty.
    static SessionPresetForm prefilled(const std::optional<SessionPreset>& editing,
                                       const std::optional<AgentSession>& saveFromSession);

    // Switches the tool; a model the new tool does not offer falls back to the default.
    void selectProvider(CLIProviderType newProvider);
    // A name with something besides spaces and tabs.
    bool canSave() const;
    // The preset to store under `id`. The name loses surrounding spaces and tabs only; the directory
    // stays as typed. Manual mode keeps the trimmed command (none when blank, which makes an ordinary
    // preset) with the default model and permission mode and no prompt or flags; otherwise prompt and
    // flags are trimmed, and none when blank.
    SessionPreset preset(const QUuid& id) const;
};
