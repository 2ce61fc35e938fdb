#pragma once

#include "L10n.h"

class PresetState;
class SessionLauncher;
class QMenu;
class SidebarState;

// The items that start a shell: a bare zsh or bash, each shell preset, and a new preset.
class NewShellMenu {
public:
    static void populate(QMenu& menu, PresetState& presetState, SessionLauncher& launcher, SidebarState& sidebar, const L10n& l10n);
};
