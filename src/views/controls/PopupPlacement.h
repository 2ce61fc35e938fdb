#pragma once

class QWidget;

// Keeps a popup that opens under a button of a window inside that window: where it would reach past
// the window's bottom edge it opens above the button instead.
class PopupPlacement {
public:
    // Each time `popup` is shown, moves it above `anchor` when, under it, it would pass the bottom
    // of `anchor`'s window.
    static void keepInWindow(QWidget* popup, QWidget* anchor);
};
