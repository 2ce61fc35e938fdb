/*
 * Paints the small plus button by hand, background first and symbol on top, with both colours
 * looked up at each paint.
 */
#include "AddIconButton.h"

#include "PointingHandCursor.h"
#include "SymbolIcon.h"
#include "theme/AppColors.h"

#include <QPainter>
#include <QPainterPath>

AddIconButton::AddIconButton(QWidget* parent) : QAbstractButton(parent)
{
    setFixedSize(20, 20);
    setFocusPolicy(Qt::NoFocus);
    PointingHandCursor::apply(this);
}

void AddIconButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor fill = AppColors::color(AppColors::AppSecondary, this);
    // Scales the colour's own alpha: an opaque colour is drawn at 0.25, or 0.4 while pressed.
    fill.setAlphaF(fill.alphaF() * (isDown() ? 0.4 : 0.25));
    QPainterPath background;
    background.addRoundedRect(QRectF(rect()), 5, 5);
    painter.fillPath(background, fill);
    const int symbolSize = 10;
    // Centres the symbol: (20 - 10) / 2 leaves 5 on each side.
    const QPoint origin((width() - symbolSize) / 2, (height() - symbolSize) / 2);
    painter.drawPixmap(origin, SymbolIcon::tinted(QStringLiteral("plus"), AppColors::color(AppColors::AppSecondary, this),
                                                  symbolSize, devicePixelRatioF()));
}
