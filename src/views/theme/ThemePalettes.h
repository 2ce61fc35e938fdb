#pragma once

#include <QPalette>

// The three palettes the app draws with (on the Fusion style): dark, light, and the light one in the
// warm surface of the "claude" theme.
class ThemePalettes {
public:
    enum Kind { Dark, Light, Claude };

    static QPalette palette(Kind kind);
};
