/*
 * Pairs each colour with a dark and a light value and takes the one that AppColors::isDarkMode
 * selects for the palette passed in. No colour is kept between calls, so a caller has to ask again
 * after its palette changes. forStatus builds on the same functions and then adjusts the result
 * for contrast.
 */
#include "GitColors.h"

#include "theme/AppColors.h"
#include "theme/ColorContrast.h"

namespace GitColors {

namespace {

QColor pick(const QPalette& palette, QColor dark, QColor light)
{
    return AppColors::isDarkMode(palette) ? dark : light;
}

}  // namespace

QColor orange(const QPalette& palette)
{
    return pick(palette, QColor(255, 159, 10), QColor(230, 126, 0));
}

QColor green(const QPalette& palette)
{
    return pick(palette, QColor(48, 209, 88), QColor(40, 160, 70));
}

QColor red(const QPalette& palette)
{
    return pick(palette, QColor(255, 69, 58), QColor(215, 40, 30));
}

QColor blue(const QPalette& palette)
{
    return pick(palette, QColor(10, 132, 255), QColor(0, 110, 230));
}

// The letters are small text: each colour is taken as far as it must go to read on the popover.
QColor forStatus(const QString& code, const QPalette& palette)
{
    // Stays for any code that none of the comparisons below matches in full, an empty one
    // included.
    QColor colour = AppColors::color(AppColors::AppSecondary, palette);
    if (code == QLatin1String("M"))
        colour = orange(palette);
    else if (code == QLatin1String("A") || code == QLatin1String("??"))
        colour = green(palette);
    else if (code == QLatin1String("D"))
        colour = red(palette);
    else if (code == QLatin1String("R"))
        colour = blue(palette);
    return AppColors::readable(colour, palette, ColorContrast::kText);
}

}  // namespace GitColors
