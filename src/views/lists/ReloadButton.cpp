/*
 * Shows a fixed-size arrow button that runs the given action on a click. The drawing is a static
 * function that needs only a painter, a rectangle and a widget for colours and pixel ratio, so the
 * same face can be painted where no button exists.
 */
#include "lists/ReloadButton.h"

#include "controls/PointingHandCursor.h"
#include "theme/SymbolIcon.h"
#include "theme/AppColors.h"

#include <QPainter>

namespace {
constexpr int kSymbolSize = 10;
}  // namespace

ReloadButton::ReloadButton(std::function<void()> action, QWidget* parent) : QAbstractButton(parent)
{
    setFixedSize(side, side);
    setFocusPolicy(Qt::NoFocus);
    PointingHandCursor::apply(this);
    connect(this, &QAbstractButton::clicked, this, [action = std::move(action)] { action(); });
}

void ReloadButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paintFace(painter, rect(), this);
}

void ReloadButton::paintFace(QPainter& painter, const QRect& rect, const QWidget* widget)
{
    const QPixmap symbol = SymbolIcon::tinted(QStringLiteral("arrow.clockwise"),
                                              AppColors::color(AppColors::AppSecondary, widget), kSymbolSize,
                                              widget->devicePixelRatioF());
    // Centred by the symbol's logical size: in the 20-wide button the arrow starts at (20 - 10) /
    // 2 = 5 on both axes.
    painter.drawPixmap(QPoint(rect.x() + (rect.width() - kSymbolSize) / 2, rect.y() + (rect.height() - kSymbolSize) / 2),
                       symbol);
}
