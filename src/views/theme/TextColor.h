#pragma once

class QColor;
class QWidget;

// A label or flat button drawn in a colour of its own while every other colour of it keeps following
// the palette. Views call it again when the palette changes, since the colour was resolved for the
// old one.
class TextColor {
public:
    static void apply(QWidget* widget, const QColor& color);
};
