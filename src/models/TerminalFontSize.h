#pragma once

#include <QtGlobal>

// What the stored terminal font size (SharedSettingKeys::terminalFontSize) turns into: the size a
// terminal is drawn at and the whole number the settings show. The file is edited by hand at times.
struct TerminalFontSize {
    static constexpr double defaultPoints = 13.0;
    // The range the settings controls offer; a size outside it can only be written by hand.
    static constexpr int smallestOffered = 9;
    static constexpr int largestOffered = 24;
    // Above this a terminal would draw a handful of cells per screen and slow to a crawl.
    static constexpr double largestUsable = 256.0;

    // The stored size when it is a finite number above 0 and at most largestUsable, else the default.
    static double usable(double stored);
    // The stored size as the whole number the settings show (truncated: 13.7 shows 13); the default's
    // when the stored value is not a finite number that a 64-bit integer can hold.
    static qint64 shownPoints(double stored);
};
