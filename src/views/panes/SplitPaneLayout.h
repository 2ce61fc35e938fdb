#pragma once

#include <QRect>

#include <array>

// Places the two panes of a split editor and the divider between them: the primary pane takes
// `fraction` of the width the divider leaves, but each pane keeps at least 160 pixels (or half the
// width when there is less), and the three together fill the bounds exactly.
struct SplitPaneLayout {
    static constexpr int kMinimumPaneWidth = 160;

    double fraction = 0.5;
    int dividerWidth = 6;

    struct Widths {
        int primary = 0;
        int secondary = 0;
    };

    Widths widths(int boundsWidth) const;
    // The primary pane, the divider and the secondary pane, left to right, each as high as the bounds.
    std::array<QRect, 3> place(const QRect& bounds) const;
};
