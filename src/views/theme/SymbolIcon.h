#pragma once

#include <QColor>
#include <QIcon>
#include <QPixmap>
#include <QString>

// The app's symbols, named as the views name them ("checkmark.circle.fill"). Each symbol is a
// single-colour drawing bundled with the app; where the desktop's icon theme has a matching icon,
// icon() prefers that one so the app looks at home.
class SymbolIcon {
public:
    // The theme's icon for the symbol, else the bundled drawing; a null icon for an unknown symbol.
    static QIcon icon(const QString& symbol);

    // The bundled drawing, `size` device-independent pixels square, filled with `colour`, for places
    // where the symbol's colour carries meaning.
    static QPixmap tinted(const QString& symbol, const QColor& colour, int size, qreal devicePixelRatio = 1.0);

    static bool isBundled(const QString& symbol);
};
