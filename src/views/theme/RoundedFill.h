#pragma once

#include <QColor>
#include <QRectF>

class QPainter;
class QWidget;

// The rounded background that selected and hovered rows, tabs and buttons draw under their content.
namespace RoundedFill {

// Fills the whole of `widget` as a rectangle with corners of `radius`, with a painter of its own. Call
// it before the paint event opens its own painter, never while one is open: a second painter on a
// widget ends the first one mid-paint. A paint event with a painter of its own uses the overload below.
void paint(QWidget& widget, const QColor& color, qreal radius);
// Fills `rect` with corners of `radius` through the painter already open; the painter's state is kept.
void paint(QPainter& painter, const QRectF& rect, const QColor& color, qreal radius);
// The palette's highlight colour at `opacity`: the tint of a selected or hovered item.
QColor highlight(const QWidget& widget, qreal opacity);

}  // namespace RoundedFill
