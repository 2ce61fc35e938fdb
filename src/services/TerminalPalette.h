#pragma once

#include <QtGlobal>

#include <array>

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

// Indexes 0 to 7: black, red, green, yellow, blue, magenta, cyan, white; 8 to 15 their bright forms.
using TerminalPalette = std::array<TerminalColor, 16>;
