#pragma once

#include <QColor>
#include <QList>
#include <QPalette>

// The surfaces a text or icon colour of one appearance is drawn on, and the one way a colour is made
// to read on all of them. Cards, and the rows on them, are translucent fills of the text
// colour, so a colour that reads on the bare window can fall short on a card: each bare surface counts
// with what lies on it.
class TextSurfaces {
public:
    // `bare` (the window, text areas) each as it is, under a card and under a row on a card, filled as
    // `palette` fills them.
    static QList<QColor> withCards(const QList<QColor>& bare, const QPalette& palette);
    // The palette's own window and base with their cards, and its alternate rows.
    static QList<QColor> of(const QPalette& palette);

    // `color` made just light (on dark surfaces) or dark (on light ones) enough to reach `minimum` on
    // every one of `surfaces`, which lie on one side of light and dark; unchanged where it already does.
    static QColor readableOnAll(QColor color, const QList<QColor>& surfaces, double minimum);
};
