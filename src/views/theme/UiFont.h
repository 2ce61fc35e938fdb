#pragma once

#include <QFont>

// The interface's fonts by the sizes the design gives in points of the screen: the application font,
// or the system's fixed-width font, at that pixel size and weight.
class UiFont {
public:
    static QFont system(int size, QFont::Weight weight = QFont::Normal);
    static QFont monospaced(int size, QFont::Weight weight = QFont::Normal);
};
