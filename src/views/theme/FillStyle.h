#pragma once

#include <QColor>
#include <QPalette>

// The translucent fills that cards, chips and badges lie on: the palette's text colour at a fixed
// opacity, so they read on any surface, dark or light.
class FillStyle {
public:
    enum Level { Primary, Secondary, Tertiary, Quaternary, Quinary };

    static QColor color(Level level, const QPalette& palette);
};
