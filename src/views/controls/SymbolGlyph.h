#pragma once

#include <QString>

// The small symbols of tabs and bars, drawn as text in the widget's font so they take any colour and
// scale with it. Names are the symbol names the views use; an unknown name gives an empty text.
class SymbolGlyph {
public:
    static QString text(const QString& symbolName);
};
