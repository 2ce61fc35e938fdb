/*
 * Paints a narrow bar in the colour last given to setColor, which requests the repaint.
 */
#include "AgentColorBar.h"

#include <QPainter>
#include <QPainterPath>

AgentColorBar::AgentColorBar(QWidget* parent) : QWidget(parent)
{
    setFixedWidth(3);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
}

void AgentColorBar::setColor(const QColor& color)
{
    m_color = color;
    update();
}

void AgentColorBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    // The radius is half the width of 3, so the ends are semicircles.
    path.addRoundedRect(QRectF(rect()), 1.5, 1.5);
    painter.fillPath(path, m_color);
}
