/*
 * Draws small symbols from vector paths in one colour and returns them as pixmaps or icons.
 * pixmap() prepares a transparent surface and scales the painter so that the 24-unit grid fills
 * it, then draw() picks the shapes for the symbol and SymbolPainter strokes, fills or clears them.
 * Shapes land in call order, so a filled body has to come before the marks cut out of it.
 */
#include "DrawnSymbol.h"

#include <QPainter>
#include <QPainterPath>
#include <QtMath>

namespace {

using Symbol = DrawnSymbol::Symbol;

// Every symbol is drawn on a 24 × 24 grid; cut-outs are cleared from a filled shape so the symbol
// works on any background.
class SymbolPainter {
public:
    SymbolPainter(QPainter& painter, const QColor& color) : m_painter(painter), m_color(color) {}

    void stroke(const QPainterPath& path, qreal width = 2.0)
    {
        QPen pen(m_color, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        m_painter.strokePath(path, pen);
    }
    void fill(const QPainterPath& path) { m_painter.fillPath(path, m_color); }
    // Clear mode turns the covered pixels transparent whatever the pen's colour, so black only
    // stands for coverage. The save and restore keep that mode from reaching later strokes and
    // fills, which would otherwise erase instead of paint.
    void cutStroke(const QPainterPath& path, qreal width = 2.2)
    {
        m_painter.save();
        m_painter.setCompositionMode(QPainter::CompositionMode_Clear);
        QPen pen(Qt::black, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        m_painter.strokePath(path, pen);
        m_painter.restore();
    }
    void cutFill(const QPainterPath& path)
    {
        m_painter.save();
        m_painter.setCompositionMode(QPainter::CompositionMode_Clear);
        m_painter.fillPath(path, Qt::black);
        m_painter.restore();
    }

private:
    QPainter& m_painter;
    QColor m_color;
};

QPainterPath circle(qreal cx, qreal cy, qreal r)
{
    QPainterPath path;
    path.addEllipse(QPointF(cx, cy), r, r);
    return path;
}

QPainterPath polyline(std::initializer_list<QPointF> points)
{
    // The path stays open: the first point starts it and the others add lines, so a stroke has two
    // free, rounded ends.
    QPainterPath path;
    bool first = true;
    for (const QPointF& point : points) {
        if (first)
            path.moveTo(point);
        else
            path.lineTo(point);
        first = false;
    }
    return path;
}

QPainterPath roundedRect(qreal x, qreal y, qreal w, qreal h, qreal r)
{
    QPainterPath path;
    path.addRoundedRect(QRectF(x, y, w, h), r, r);
    return path;
}

// A clockwise arc around (cx, cy) from `startDegrees` over `spanDegrees` (Qt's counter-clockwise
// angles, so a negative span turns clockwise), ending in an arrowhead.
QPainterPath arrowArc(qreal cx, qreal cy, qreal r, qreal startDegrees, qreal spanDegrees)
{
    QPainterPath path;
    const QRectF box(cx - r, cy - r, 2 * r, 2 * r);
    // Starts the path on the arc itself; arcTo() alone would first draw a line from the origin to
    // the arc.
    path.arcMoveTo(box, startDegrees);
    path.arcTo(box, startDegrees, spanDegrees);
    // Has to be read before the moveTo() below, which changes the current position.
    const QPointF tip = path.currentPosition();
    const qreal endRadians = qDegreesToRadians(startDegrees + spanDegrees);
    // The arc's direction at its end, in screen coordinates (y grows downwards).
    const qreal sign = spanDegrees < 0 ? -1.0 : 1.0;
    // For a start of 90 and a span of -90 the arc ends at 0 degrees, its rightmost point; the sign
    // is -1 and the tangent (0, 1), which points down the screen, as a clockwise turn does there.
    const QPointF tangent(-qSin(endRadians) * sign, -qCos(endRadians) * sign);
    const QPointF normal(-tangent.y(), tangent.x());
    const qreal head = r * 0.55;
    // Each barb starts behind the tip and to one side of it. With a radius of 8 the head is 4.4,
    // so the barbs start 4.4 back along the tangent and 3.08 out along the normal.
    path.moveTo(tip - tangent * head + normal * head * 0.7);
    path.lineTo(tip);
    path.lineTo(tip - tangent * head - normal * head * 0.7);
    return path;
}

// Gives only the hook and stem, as an open path to be stroked; draw() adds the dot as a filled
// circle below its end at (12.2, 13.9).
QPainterPath questionMark()
{
    QPainterPath path;
    path.moveTo(9.2, 9.6);
    path.cubicTo(9.2, 7.6, 10.6, 6.6, 12.2, 6.6);
    path.cubicTo(13.9, 6.6, 15.0, 7.7, 15.0, 9.2);
    path.cubicTo(15.0, 11.4, 12.2, 11.6, 12.2, 13.9);
    return path;
}

// Coordinates are grid units with y growing downwards. The switch has no default, so a value
// without a case leaves the pixmap transparent.
void draw(SymbolPainter& p, Symbol symbol)
{
    switch (symbol) {
    case Symbol::Bolt: {
        QPainterPath bolt;
        bolt.moveTo(13.5, 2.0);
        bolt.lineTo(4.5, 13.5);
        bolt.lineTo(11.2, 13.5);
        bolt.lineTo(9.8, 22.0);
        bolt.lineTo(19.5, 10.0);
        bolt.lineTo(12.6, 10.0);
        bolt.closeSubpath();
        p.fill(bolt);
        break;
    }
    case Symbol::CheckmarkCircleFill:
        p.fill(circle(12, 12, 10));
        p.cutStroke(polyline({{7.5, 12.3}, {10.7, 15.5}, {16.6, 8.8}}), 2.4);
        break;
    case Symbol::ArrowsCircleFill:
        p.fill(circle(12, 12, 10));
        // The first arc runs from 160 to 10 degrees and the second from -20 to -170, the same arc
        // turned by half a circle. That leaves a gap of 30 degrees between each arrowhead and the
        // next arc's start.
        p.cutStroke(arrowArc(12, 12, 5.6, 160, -150), 1.9);
        p.cutStroke(arrowArc(12, 12, 5.6, -20, -150), 1.9);
        break;
    case Symbol::StopCircle:
        p.stroke(circle(12, 12, 9.5), 1.8);
        p.fill(roundedRect(8.5, 8.5, 7, 7, 1.2));
        break;
    case Symbol::ExclamationTriangleFill: {
        QPainterPath triangle;
        triangle.moveTo(12, 2.5);
        triangle.lineTo(22.5, 21);
        triangle.lineTo(1.5, 21);
        triangle.closeSubpath();
        p.fill(triangle);
        // The round cap carries the bar from 14 down to 15.15, and the dot begins at 16.2, so a
        // strip of the filled triangle keeps them apart.
        p.cutStroke(polyline({{12, 8.5}, {12, 14}}), 2.3);
        p.cutFill(circle(12, 17.6, 1.4));
        break;
    }
    case Symbol::ArrowClockwiseCircle:
        p.stroke(circle(12, 12, 10), 1.6);
        // Turning 290 degrees clockwise from 120 ends at -170, on the left side, with the
        // arrowhead pointing up into the 70-degree opening.
        p.stroke(arrowArc(12, 12, 5.2, 120, -290), 1.8);
        break;
    case Symbol::ArrowClockwise:
        p.stroke(arrowArc(12, 12.5, 8, 120, -290), 2.2);
        break;
    case Symbol::Plus:
        p.stroke(polyline({{12, 4}, {12, 20}}), 2.6);
        p.stroke(polyline({{4, 12}, {20, 12}}), 2.6);
        break;
    case Symbol::Terminal:
        p.stroke(roundedRect(2.5, 4, 19, 16, 3), 1.7);
        p.stroke(polyline({{6.5, 9}, {9.8, 12}, {6.5, 15}}), 1.8);
        p.stroke(polyline({{11.5, 15.5}, {16.5, 15.5}}), 1.8);
        break;
    case Symbol::PinFill: {
        QPainterPath head;
        head.moveTo(7, 3);
        head.lineTo(17, 3);
        head.lineTo(15.5, 10);
        head.lineTo(18.5, 14);
        head.lineTo(5.5, 14);
        head.lineTo(8.5, 10);
        head.closeSubpath();
        p.fill(head);
        p.stroke(polyline({{12, 14}, {12, 21.5}}), 2.0);
        break;
    }
    case Symbol::ClockFill:
        p.fill(circle(12, 12, 10.5));
        p.cutStroke(polyline({{12, 6}, {12, 12.5}, {16, 14.5}}), 2.2);
        break;
    case Symbol::Clock:
        p.stroke(circle(12, 12, 9.5), 1.8);
        p.stroke(polyline({{12, 6.5}, {12, 12.5}, {15.8, 14.5}}), 1.8);
        break;
    case Symbol::Sliders:
        for (const qreal y : {6.0, 12.0, 18.0})
            p.stroke(polyline({{3, y}, {21, y}}), 1.7);
        // The knobs' centres must stay on the three line heights, 6, 12 and 18, to sit on their
        // tracks.
        p.fill(circle(8, 6, 2.4));
        p.fill(circle(16, 12, 2.4));
        p.fill(circle(10, 18, 2.4));
        break;
    case Symbol::QuestionmarkCircle:
        p.stroke(circle(12, 12, 10), 1.6);
        p.stroke(questionMark(), 1.9);
        p.fill(circle(12.2, 17.3, 1.2));
        break;
    case Symbol::ThreeRectangles:
        p.stroke(roundedRect(8.5, 3, 7, 5.5, 1.3), 1.6);
        p.stroke(roundedRect(2.5, 15.5, 7, 5.5, 1.3), 1.6);
        p.stroke(roundedRect(14.5, 15.5, 7, 5.5, 1.3), 1.6);
        // The connector leaves the top box at its lower edge, 3 + 5.5 = 8.5, and ends on the lower
        // left box at its middle, 2.5 + 3.5 = 6. Moving a box means moving these points too.
        p.stroke(polyline({{12, 8.5}, {12, 12}, {6, 12}, {6, 15.5}}), 1.4);
        p.stroke(polyline({{12, 12}, {18, 12}, {18, 15.5}}), 1.4);
        break;
    case Symbol::ChevronDown:
        p.stroke(polyline({{5.5, 9}, {12, 15.5}, {18.5, 9}}), 2.2);
        break;
    case Symbol::SpeechBubbles: {
        QPainterPath back = roundedRect(2.5, 3, 13, 9.5, 3);
        // The tail is a second, open subpath that starts and ends on the bubble's lower edge, 3 +
        // 9.5 = 12.5; the edge between those two points is still stroked.
        back.moveTo(5.5, 12.5);
        back.lineTo(4.5, 15.5);
        back.lineTo(8.5, 12.5);
        p.stroke(back, 1.6);
        QPainterPath front = roundedRect(9, 9.5, 12.5, 9, 3);
        front.moveTo(18.5, 18.5);
        front.lineTo(19.5, 21.5);
        front.lineTo(15.5, 18.5);
        p.stroke(front, 1.6);
        break;
    }
    case Symbol::TwoPersons: {
        p.stroke(circle(9, 8, 3.5), 1.6);
        QPainterPath body;
        body.moveTo(2.5, 20);
        body.cubicTo(2.5, 14.5, 15.5, 14.5, 15.5, 20);
        p.stroke(body, 1.6);
        p.stroke(circle(16.5, 7, 3), 1.5);
        QPainterPath second;
        // Only the right shoulder is drawn, starting at x 17, so it stays clear of the front
        // figure's body, which ends at 15.5.
        second.moveTo(17, 13.2);
        second.cubicTo(20, 13.2, 21.8, 15, 21.8, 18);
        p.stroke(second, 1.5);
        break;
    }
    case Symbol::BookClosed:
        p.stroke(roundedRect(4.5, 2.5, 15, 19, 2), 1.6);
        p.stroke(polyline({{8.5, 2.5}, {8.5, 21.5}}), 1.6);
        break;
    case Symbol::Folder: {
        QPainterPath folder;
        folder.moveTo(2.5, 6);
        // The curves round the outer corners, with the sharp corner as control point; the slope
        // from (9, 4) to (11, 6.5) forms the tab.
        folder.quadTo(2.5, 4, 4.5, 4);
        folder.lineTo(9, 4);
        folder.lineTo(11, 6.5);
        folder.lineTo(19.5, 6.5);
        folder.quadTo(21.5, 6.5, 21.5, 8.5);
        folder.lineTo(21.5, 18);
        folder.quadTo(21.5, 20, 19.5, 20);
        folder.lineTo(4.5, 20);
        folder.quadTo(2.5, 20, 2.5, 18);
        folder.closeSubpath();
        p.stroke(folder, 1.6);
        p.stroke(polyline({{2.5, 9.5}, {21.5, 9.5}}), 1.4);
        break;
    }
    }
}

}  // namespace

QPixmap DrawnSymbol::pixmap(Symbol symbol, const QColor& color, int size, qreal devicePixelRatio)
{
    // The buffer is in device pixels: size 16 at a ratio of 2 gives 32 × 32.
    QPixmap pixmap(QSize(size, size) * devicePixelRatio);
    pixmap.setDevicePixelRatio(devicePixelRatio);
    // A new pixmap's content is undefined, and the cut-outs need an alpha channel to clear; this
    // fill provides both a known start and the transparency.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    // The painter already applies the device pixel ratio, so only the grid is scaled here. At size
    // 16 the factor is 0.667, and a stroke 2 units wide becomes 1.33 wide.
    painter.scale(size / 24.0, size / 24.0);
    SymbolPainter symbolPainter(painter, color);
    draw(symbolPainter, symbol);
    return pixmap;
}

QIcon DrawnSymbol::icon(Symbol symbol, const QColor& color, int size)
{
    QIcon icon;
    // Both pixmaps have the same logical size, with the second holding twice the pixels each way,
    // so the icon stays sharp on a display with a ratio of 2.
    icon.addPixmap(pixmap(symbol, color, size, 1.0));
    icon.addPixmap(pixmap(symbol, color, size, 2.0));
    return icon;
}
