#include "TerminalSettings.h"

#include <cmath>

const SettingKey<double> TerminalSettings::terminalFontSize {"terminalFontSize", TerminalSettings::defaultFontSize};
const SettingKey<QString> TerminalSettings::terminalCursorStyle {"terminalCursorStyle", QStringLiteral("block")};

double TerminalSettings::usableFontSize(double stored)
{
    if (!std::isfinite(stored) || stored <= 0 || stored > largestUsableFontSize)
        return defaultFontSize;
    return stored;
}

qint64 TerminalSettings::shownFontPoints(double stored)
{
    // 2^63 is exact as a double; anything at or past it (or NaN) has no 64-bit integer to convert to.
    constexpr double limit = 9223372036854775808.0;
    const double whole = std::isfinite(stored) ? std::trunc(stored) : limit;
    if (whole >= limit || whole < -limit)
        return static_cast<qint64>(defaultFontSize);
    return static_cast<qint64>(whole);
}
