#pragma once

#include <QColor>

class QWidget;

// The rounded background that selected and hovered rows, tabs and buttons draw under their content.
namespace RoundedFill {

// Fills the whole of `widget` as a rectangle with corners of `radius`.
void paint(QWidget& widget, const QColor& color, qreal radius);
// The palette's highlight colour at `opacity`: the tint of a selected or hovered item.
QColor highlight(const QWidget& widget, qreal opacity);

}  // namespace RoundedFill
