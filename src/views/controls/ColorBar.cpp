/*
 * Paints a bar of fixed size; setColor schedules a repaint, and setting the same colour again does
 * nothing.
 */
#include "controls/ColorBar.h"

#include "theme/RoundedFill.h"

ColorBar::ColorBar(int width, int height, qreal radius, QWidget* parent) : QWidget(parent), m_radius(radius)
{
    setFixedSize(width, height);
}

void ColorBar::setColor(const QColor& color)
{
    if (color == m_color)
        return;
    m_color = color;
    update();
}

void ColorBar::paintEvent(QPaintEvent*)
{
    RoundedFill::paint(*this, m_color, m_radius);
}
