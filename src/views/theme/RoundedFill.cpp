#include "RoundedFill.h"

#include <QPainter>
#include <QPainterPath>
#include <QWidget>

namespace RoundedFill {

void paint(QWidget& widget, const QColor& color, qreal radius)
{
    QPainter painter(&widget);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(widget.rect()), radius, radius);
    painter.fillPath(path, color);
}

QColor highlight(const QWidget& widget, qreal opacity)
{
    QColor color = widget.palette().color(QPalette::Highlight);
    color.setAlphaF(opacity);
    return color;
}

}  // namespace RoundedFill
