#pragma once

#include <QColor>
#include <QIcon>
#include <QPixmap>
#include <QString>

// The icon for one of the symbols the views name ("terminal", "play.fill", "checkmark.circle.fill",
// ...): the app's own drawing of the symbol when it bundles one, drawn in the palette's text colour
// of the moment it is painted; else the desktop icon theme's matching icon, else a standard icon of
// the style.
class SymbolIcon {
public:
    // A null icon for a symbol that is neither known nor bundled.
    static QIcon get(const QString& symbol);

    // The bundled single-colour drawing, `size` device-independent pixels square, filled with
    // `colour`, for places where the symbol's colour carries meaning; transparent when none is bundled.
    static QPixmap tinted(const QString& symbol, const QColor& colour, int size, qreal devicePixelRatio = 1.0);

    static bool isBundled(const QString& symbol);

    // Reads every bundled drawing, for a worker to do as the application starts: the window's first
    // frame draws a score of symbols, and reading each there would hold it. Safe beside drawing.
    static void readAllDrawings();
};
