/*
 * Reads the terminal theme afresh at each call, so no colour is cached.
 */
#include "TerminalThemeColor.h"

#include "TerminalTheme.h"

QColor TerminalThemeColor::background()
{
    const RgbColor color = TerminalTheme::current().background;
    return QColor::fromRgbF(color.red, color.green, color.blue);
}
