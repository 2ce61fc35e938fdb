/*
 * Both fills end in the same antialiased path fill; the widget form only adds a painter that lives
 * until it returns.
 */
#include "RoundedFill.h"

#include <QPainter>
#include <QPainterPath>
#include <QWidget>

namespace RoundedFill {

void paint(QWidget& widget, const QColor& color, qreal radius)
{
    QPainter painter(&widget);
    paint(painter, QRectF(widget.rect()), color, radius);
}

void paint(QPainter& painter, const QRectF& rect, const QColor& color, qreal radius)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(rect, radius, radius);
    painter.fillPath(path, color);
    painter.restore();
}

QColor highlight(const QWidget& widget, qreal opacity)
{
    QColor color = widget.palette().color(QPalette::Highlight);
    // Replaces whatever alpha the palette's colour had: 0 is fully transparent, 1 opaque.
    color.setAlphaF(opacity);
    return color;
}

}  // namespace RoundedFill
