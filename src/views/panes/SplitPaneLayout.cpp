/*
 * Splits a width between two panes by fraction and minimum, then turns the result into three
 * adjoining rectangles.
 */
#include "panes/SplitPaneLayout.h"

#include <algorithm>
#include <cmath>

// The minimum is applied last, so it wins over the fraction. A width of 307 leaves 301: half of
// it, 150.5, becomes the minimum, and the panes get 151 and 150.
SplitPaneLayout::Widths SplitPaneLayout::widths(int boundsWidth) const
{
    double usable = boundsWidth - dividerWidth;
    const double minimum = usable >= 0 ? std::min(usable / 2, double(kMinimumPaneWidth)) : 0;
    usable = std::max(usable, 0.0);
    double first = fraction * usable;
    first = std::min(first, usable - minimum);
    first = std::max(first, minimum);
    // Halves go away from zero, so 150.5 gives the primary pane 151.
    const int primary = int(std::round(first));
    return {primary, std::max(int(usable) - primary, 0)};
}

std::array<QRect, 3> SplitPaneLayout::place(const QRect& bounds) const
{
    const Widths sizes = widths(bounds.width());
    const int height = bounds.height();
    return {QRect(bounds.left(), bounds.top(), sizes.primary, height),
            QRect(bounds.left() + sizes.primary, bounds.top(), dividerWidth, height),
            QRect(bounds.left() + sizes.primary + dividerWidth, bounds.top(), sizes.secondary, height)};
}
