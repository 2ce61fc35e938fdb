#pragma once

#include "Settings.h"

#include <QString>

// The stored settings that shape the session terminals.
class TerminalSettings {
public:
    // Points. Open terminals follow it; see usableFontSize() for what a terminal is given.
    static const SettingKey<double> terminalFontSize;
    // "block", "bar" or "underline"; any other text leaves the terminal's own cursor.
    static const SettingKey<QString> terminalCursorStyle;

    static constexpr double defaultFontSize = 13.0;
    // The range the settings controls offer; a size outside it can only be written by hand.
    static constexpr int smallestOfferedFontSize = 9;
    static constexpr int largestOfferedFontSize = 24;
    // Above this a terminal would draw a handful of cells per screen and slow to a crawl.
    static constexpr double largestUsableFontSize = 256.0;

    // The size a terminal is drawn at for a stored size: the stored one when it is a finite number
    // above 0 and at most largestUsableFontSize, else the default. The file is edited by hand at times.
    static double usableFontSize(double stored);
    // The stored size as the whole number the settings show (truncated: 13.7 shows 13); the default's
    // when the stored value is not a finite number that a 64-bit integer can hold.
    static qint64 shownFontPoints(double stored);
};
