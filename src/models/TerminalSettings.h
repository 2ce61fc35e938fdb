#pragma once

#include "Settings.h"

#include <QString>

// The stored settings that shape a session's terminal when it is created.
class TerminalSettings {
public:
    // Points; 0 or less means the default size.
    static const SettingKey<double> terminalFontSize;
    // "block", "bar" or "underline"; any other text leaves the terminal's own cursor.
    static const SettingKey<QString> terminalCursorStyle;

    static constexpr double defaultFontSize = 13.0;
};
