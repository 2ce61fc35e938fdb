#pragma once

#include <QColor>

// Contrast between a colour and the surface it is drawn on, by the WCAG 2 formula: 4.5:1 keeps text
// readable, 3:1 an icon.
class ColorContrast {
public:
    static constexpr double kText = 4.5;
    static constexpr double kIcon = 3.0;

    // The contrast ratio, from 1 to 21, of `foreground` laid over the opaque `background` by its alpha.
    static double ratio(const QColor& foreground, const QColor& background);

    // `color` where it already reaches `minimum` on `background`; else the colour as drawn there, mixed
    // with black (on a light background) or white (on a dark one) just enough to reach it, so an accent
    // keeps its hue. The mended colour is opaque.
    static QColor readable(const QColor& color, const QColor& background, double minimum);

    // `foreground` laid over the opaque `background` by its alpha, as the painter draws it: the
    // surface a translucent fill makes.
    static QColor drawnOver(const QColor& foreground, const QColor& background);
};
