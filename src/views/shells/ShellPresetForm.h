#pragma once

#include "AgentSession.h"
#include "ShellPreset.h"
#include "ShellType.h"

#include <QString>
#include <QUuid>

#include <optional>

// What the shell preset sheet holds while the user types, and the preset it saves.
struct ShellPresetForm {
    QString name;
    // Plain path, kept exactly as typed; empty for none.
    QString directory;
    QString command;
    ShellType shell = ShellType::Zsh;

    // The form for editing `editing`, else for a preset made from the shell tab `saveFromSession` (its
    // shell, folder and name: the tab's own name, else the shell's), else empty with zsh.
    static ShellPresetForm prefilled(const std::optional<ShellPreset>& editing,
                                     const std::optional<AgentSession>& saveFromSession);
    // "zsh" or "bash", as menus and tab names show a shell.
    static QString shellName(ShellType shell);

    // A name with something besides spaces and tabs.
    bool canSave() const;
    // The preset to store under `id`: name and command without surrounding spaces and tabs (a blank
    // command is none), the directory as typed.
    ShellPreset preset(const QUuid& id) const;
};
