/*
 * Builds two 16-colour terminal palettes from 0xRRGGBB tables and picks one by the app's theme.
 * Each is built at its first use and then shared by reference, so a reference from current() stays
 * valid but does not follow a later theme change.
 */
#include "TerminalPalette.h"

#include "AppearanceSettings.h"

namespace {

TerminalPalette paletteOf(const std::array<quint32, 16>& rgbColors)
{
    TerminalPalette palette;
    // 0xAF3029 becomes red 0xAFAF, green 0x3030 and blue 0x2929.
    for (std::size_t index = 0; index < rgbColors.size(); ++index)
        palette[index] = TerminalColor::fromRgb(rgbColors[index]);
    return palette;
}

}  // namespace

const TerminalPalette& TerminalPalette::claude()
{
    static const TerminalPalette palette = paletteOf({
        0x3B3226, 0xAF3029, 0x66800B, 0xAD8301, 0x205EA6, 0xA02F6F, 0x24837B, 0x6B5D4A,
        0x645542, 0xD14D41, 0x879A39, 0xBE9000, 0x4385BE, 0xCE5D97, 0x3AA99F, 0x3B3226,
    });
    return palette;
}

const TerminalPalette& TerminalPalette::standard()
{
    static const TerminalPalette palette = paletteOf({
        0x000000, 0xCD0000, 0x00CD00, 0xCDCD00, 0x0000EE, 0xCD00CD, 0x00CDCD, 0xE5E5E5,
        0x7F7F7F, 0xFF0000, 0x00FF00, 0xFFFF00, 0x5C5CFF, 0xFF00FF, 0x00FFFF, 0xFFFFFF,
    });
    return palette;
}

const TerminalPalette& TerminalPalette::current()
{
    return AppearanceSettings::isClaudeTheme() ? claude() : standard();
}
