/*
 * `Level` indexes the opacity table directly, so both must keep the same order.
 */
#include "FillStyle.h"

QColor FillStyle::color(Level level, const QPalette& palette)
{
    static constexpr qreal kOpacities[] = {0.20, 0.16, 0.12, 0.08, 0.05};
    QColor color = palette.color(QPalette::WindowText);
    color.setAlphaF(kOpacities[level]);
    return color;
}
