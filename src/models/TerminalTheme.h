#pragma once

#include <functional>

// An sRGB colour with components from 0 to 1 and full opacity.
struct RgbColor {
    double red = 0;
    double green = 0;
    double blue = 0;

    bool operator==(const RgbColor& other) const
    {
        return red == other.red && green == other.green && blue == other.blue;
    }
    bool operator!=(const RgbColor& other) const { return !(*this == other); }
};

// The background and text colours of the session terminals.
struct TerminalTheme {
    RgbColor background;
    RgbColor foreground;

    static const TerminalTheme& defaultDark();
    static const TerminalTheme& defaultLight();

    // The pair a terminal uses now: the `terminalColorScheme` setting, or for the scheme "default" (or
    // an unknown one) the `appearanceMode` setting. Call it on the GUI thread.
    static TerminalTheme current();

    // The "system" appearance follows the desktop; the views install the function that tells whether
    // the desktop is dark. Without one the system appearance counts as light.
    static void setSystemAppearanceIsDark(std::function<bool()> isDark);

    bool operator==(const TerminalTheme& other) const
    {
        return background == other.background && foreground == other.foreground;
    }
    bool operator!=(const TerminalTheme& other) const { return !(*this == other); }
};
