#pragma once

#include <QtGlobal>

#include <array>
#include <cstddef>

// One of a terminal's 16 indexed colours as the emulator takes it: red, green and blue with 16 bits
// each, every 8-bit value written twice (value × 257).
struct TerminalColor {
    quint16 red = 0;
    quint16 green = 0;
    quint16 blue = 0;

    // From a 24-bit 0xRRGGBB value.
    static constexpr TerminalColor fromRgb(quint32 rgb)
    {
        return {static_cast<quint16>(((rgb >> 16) & 0xff) * 257), static_cast<quint16>(((rgb >> 8) & 0xff) * 257),
                static_cast<quint16>((rgb & 0xff) * 257)};
    }

    bool operator==(const TerminalColor& other) const
    {
        return red == other.red && green == other.green && blue == other.blue;
    }
    bool operator!=(const TerminalColor& other) const { return !(*this == other); }
};

// The 16 indexed colours programs choose with escape sequences. Indexes 0 to 7: black, red, green,
// yellow, blue, magenta, cyan, white; 8 to 15 their bright forms.
struct TerminalPalette {
    std::array<TerminalColor, 16> colors;

    // The colours of the "claude" theme; its whites stay dark.
    static const TerminalPalette& claude();
    // The usual xterm colours.
    static const TerminalPalette& standard();
    // The claude palette while the claude theme is on (AppearanceSettings::isClaudeTheme()), else the
    // standard one. Read from the settings at every call.
    static const TerminalPalette& current();

    const TerminalColor& operator[](std::size_t index) const { return colors[index]; }
    TerminalColor& operator[](std::size_t index) { return colors[index]; }

    bool operator==(const TerminalPalette& other) const { return colors == other.colors; }
    bool operator!=(const TerminalPalette& other) const { return !(*this == other); }
};
