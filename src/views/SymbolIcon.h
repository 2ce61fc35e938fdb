#pragma once

#include <QColor>
#include <QIcon>
#include <QPixmap>

// The small line and filled symbols of the interface, drawn in code in any colour, so that they look
// the same whatever icon theme the desktop has (or none) and can take the status colours.
class SymbolIcon {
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
