#pragma once

class SessionTerminal;

// What every session's terminal is given from the settings before its child starts: the font size,
// the scroll-back, the colours and the cursor. Also applied to a terminal made ahead of time, so that
// a start finds it already set up.
namespace SessionTerminalSettings {

void apply(SessionTerminal& terminal);

}  // namespace SessionTerminalSettings
