#pragma once

#include <QColor>
#include <QIcon>
#include <QPixmap>

// Symbols that must take the interface's own colours (session states, the sidebar's marks and tabs),
// drawn in code so that they look the same whatever icon theme the desktop has, or none. Plain icons
// that keep the theme's colours come from SymbolIcon.
class DrawnSymbol {
public:
    enum class Symbol {
        // Session states.
        Bolt,
        CheckmarkCircleFill,
        ArrowsCircleFill,
        StopCircle,
        // History states.
        ExclamationTriangleFill,
        ArrowClockwiseCircle,
        ArrowClockwise,
        // Controls and marks.
        Plus,
        Terminal,
        PinFill,
        ClockFill,
        Clock,
        Sliders,
        QuestionmarkCircle,
        ThreeRectangles,
        ChevronDown,
        SpeechBubbles,
        TwoPersons,
        BookClosed,
        Folder,
    };

    // The symbol filling a square of `size` device-independent pixels, for a screen of `devicePixelRatio`.
    static QPixmap pixmap(Symbol symbol, const QColor& color, int size, qreal devicePixelRatio = 1.0);
    static QIcon icon(Symbol symbol, const QColor& color, int size);
};
