/*
 * Paints a fixed 60 by 30 sample of the theme last given to setTheme(): the rounded background,
 * the text, then the outline on top.
 */
#include "ColorSchemeSwatch.h"

#include "theme/UiFont.h"

#include <QPainter>
#include <QPainterPath>

namespace {
QColor toColor(const RgbColor& colour)
{
    return QColor::fromRgbF(colour.red, colour.green, colour.blue);
}
}  // namespace

ColorSchemeSwatch::ColorSchemeSwatch(QWidget* parent) : QWidget(parent)
{
    setFixedSize(60, 30);
}

void ColorSchemeSwatch::setTheme(const TerminalTheme& theme)
{
    m_theme = theme;
    update();
}

void ColorSchemeSwatch::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    // Half a pixel in on each side, 0.5 to 59.5 across and 0.5 to 29.5 down, so the outline, 1
    // wide, stays inside the widget.
    shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
    painter.fillPath(shape, toColor(m_theme.background));
    painter.setFont(UiFont::monospaced(12));
    painter.setPen(toColor(m_theme.foreground));
    painter.drawText(rect(), Qt::AlignCenter, QStringLiteral("Aa"));
    // Marks the edge even where the theme's background matches the page.
    QColor outline = palette().color(QPalette::WindowText);
    outline.setAlphaF(0.18);
    painter.setPen(QPen(outline, 1));
    painter.drawPath(shape);
}
