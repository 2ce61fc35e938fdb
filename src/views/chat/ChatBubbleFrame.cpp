/*
 * Paints one antialiased rounded rectangle over the whole widget and, if a border function was
 * given, strokes the same path.
 */
#include "ChatBubbleFrame.h"

#include <QPainter>
#include <QPainterPath>

ChatBubbleFrame::ChatBubbleFrame(Colour fill, Colour border, QWidget* parent)
    : QWidget(parent), m_fill(std::move(fill)), m_border(std::move(border))
{
}

void ChatBubbleFrame::setShape(qreal radius, qreal borderWidth)
{
    m_radius = radius;
    m_borderWidth = borderWidth;
    update();
}

void ChatBubbleFrame::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    // A stroke is centred on its path, so half its width would fall outside the widget: a 0.5
    // border insets the path by 0.25.
    const qreal inset = m_border ? m_borderWidth / 2 : 0;
    path.addRoundedRect(QRectF(rect()).adjusted(inset, inset, -inset, -inset), m_radius, m_radius);
    painter.fillPath(path, m_fill(*this));
    if (m_border) {
        painter.setPen(QPen(m_border(*this), m_borderWidth));
        painter.drawPath(path);
    }
}
