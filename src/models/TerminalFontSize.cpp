#include "TerminalFontSize.h"

#include <cmath>

double TerminalFontSize::usable(double stored)
{
    if (!std::isfinite(stored) || stored <= 0 || stored > largestUsable)
        return defaultPoints;
    return stored;
}

qint64 TerminalFontSize::shownPoints(double stored)
{
    // 2^63 is exact as a double; anything at or past it (or NaN) has no 64-bit integer to convert to.
    constexpr double limit = 9223372036854775808.0;
    const double whole = std::isfinite(stored) ? std::trunc(stored) : limit;
    if (whole >= limit || whole < -limit)
        return static_cast<qint64>(defaultPoints);
    return static_cast<qint64>(whole);
}
