/*
 * Paints a faint full ring and then a brighter arc over it, at a fixed size.
 */
#include "BusyIndicator.h"

#include "theme/AppColors.h"

#include <QPainter>

BusyIndicator::BusyIndicator(QWidget* parent) : QWidget(parent)
{
    setFixedSize(side, side);
}

void BusyIndicator::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor colour = AppColors::color(AppColors::AppSecondary, this);
    // Leaves a ring 9 wide in the 12 wide widget; the pen of 2 reaches 1 beyond it, so nothing is
    // clipped.
    const QRectF ring = QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5);
    QColor faint = colour;
    faint.setAlphaF(colour.alphaF() * 0.3);
    painter.setPen(QPen(faint, 2));
    painter.drawEllipse(ring);
    painter.setPen(QPen(colour, 2, Qt::SolidLine, Qt::RoundCap));
    // Angles count in sixteenths of a degree: the arc starts at the top and, being negative, runs
    // 100 degrees clockwise.
    painter.drawArc(ring, 90 * 16, -100 * 16);
}
