#pragma once

class QWidget;

// Clickable views show the pointing hand while the pointer is over them. Qt keeps the cursor per
// widget and restores the previous one when the pointer leaves, so nothing can be left stuck.
class PointingHandCursor {
public:
    // With `on` the widget shows the pointing hand from now on; with `on` false its own cursor is
    // left exactly as it is, unless an earlier call gave it the hand, which is then taken back.
    static void apply(QWidget* widget, bool on = true);
};
