/*
 * Brings one terminal in line with the stored font size and cursor style, the current theme and
 * palette and a fixed scroll-back length.
 */
#include "SessionTerminalSettings.h"

#include "SessionTerminal.h"
#include "Settings.h"
#include "SharedSettingKeys.h"

namespace SessionTerminalSettings {

namespace {

constexpr int kScrollbackLines = 10000;

}  // namespace

void apply(SessionTerminal& terminal)
{
    terminal.setFontSize(TerminalFontSize::usable(Settings::shared().value(SharedSettingKeys::terminalFontSize)));
    terminal.setScrollbackLines(kScrollbackLines);
    terminal.setColors(TerminalTheme::current(), TerminalPalette::current());
    const auto cursor =
        fromRaw<TerminalCursorStyleSetting>(Settings::shared().value(SharedSettingKeys::terminalCursorStyle));
    // A stored value that matches no style leaves the terminal's cursor as it was.
    if (cursor)
        terminal.setCursorStyle(*cursor);
}

}  // namespace SessionTerminalSettings
