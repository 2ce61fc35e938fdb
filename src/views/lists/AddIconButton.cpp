/*
 * Draws a plus sign on a rounded fill, as a clickable widget and, through the static paintFace(),
 * into any painter. CatalogueListDelegate uses the latter to show the same button inside a list
 * row.
 */
#include "lists/AddIconButton.h"

#include "controls/PointingHandCursor.h"
#include "theme/SymbolIcon.h"
#include "theme/AppColors.h"

#include <QPainter>
#include <QPainterPath>

AddIconButton::AddIconButton(QWidget* parent) : QAbstractButton(parent)
{
    setFixedSize(20, 20);
    // A click leaves the keyboard focus where it was.
    setFocusPolicy(Qt::NoFocus);
    PointingHandCursor::apply(this);
}

void AddIconButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paintFace(painter, QRectF(rect()), this, isDown());
}

void AddIconButton::paintFace(QPainter& painter, const QRectF& rect, const QWidget* widget, bool down)
{
    // The painter belongs to the caller, so its state is put back at the end.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QColor fill = AppColors::color(AppColors::AppSecondary, widget);
    // The factor scales the colour's own alpha: 0.8 becomes 0.2, or 0.32 while pressed.
    fill.setAlphaF(fill.alphaF() * (down ? 0.4 : 0.25));
    QPainterPath background;
    background.addRoundedRect(rect, 5, 5);
    painter.fillPath(background, fill);
    const int symbolSize = 10;
    // Centres the symbol: in a 20 wide square it starts at (20 - 10) / 2 = 5.
    const QPointF origin(rect.x() + (rect.width() - symbolSize) / 2, rect.y() + (rect.height() - symbolSize) / 2);
    painter.drawPixmap(origin, SymbolIcon::tinted(QStringLiteral("plus"), AppColors::color(AppColors::AppSecondary, widget),
                                                  symbolSize, widget->devicePixelRatioF()));
    painter.restore();
}
