/*
 * Lays out and paints one text without a widget. The size hints tell the layout how much room the
 * text needs, setGeometry stores the rectangle it gives back, and paint draws there, so nothing
 * shows properly until the layout has run.
 */
#include "controls/PaintedTextItem.h"

#include <QFontMetrics>
#include <QPainter>

void PaintedTextItem::setText(const QString& text)
{
    m_text = text;
    invalidate();
}

void PaintedTextItem::setFont(const QFont& font)
{
    m_font = font;
    invalidate();
}

void PaintedTextItem::paint(QPainter& painter, const QBrush& brush) const
{
    if (!m_visible || m_text.isEmpty())
        return;
    painter.save();
    painter.setFont(m_font);
    // The pen takes the brush but keeps the painter's current pen width.
    painter.setPen(QPen(brush, painter.pen().widthF()));
    painter.drawText(m_geometry, Qt::AlignLeft | Qt::AlignVCenter, m_text);
    painter.restore();
}

QSize PaintedTextItem::measure(const QFont& font, const QString& text)
{
    return QFontMetrics(font).boundingRect(0, 0, 2000, 2000, Qt::AlignLeft, text).size();
}

QSize PaintedTextItem::sizeHint() const
{
    // Hidden, it takes no room, as a hidden widget.
    if (!m_visible)
        return QSize(0, 0);
    return measure(m_font, m_text);
}

QSize PaintedTextItem::minimumSize() const
{
    return sizeHint();
}

QSize PaintedTextItem::maximumSize() const
{
    if (!m_visible)
        return QSize(0, 0);
    // The item accepts a larger rectangle than its hint; paint then keeps the text at the left,
    // centred vertically.
    return QSize(QLAYOUTSIZE_MAX, QLAYOUTSIZE_MAX);
}

Qt::Orientations PaintedTextItem::expandingDirections() const
{
    return {};
}

bool PaintedTextItem::isEmpty() const
{
    // A box layout skips an empty item together with the spacing beside it.
    return !m_visible;
}

void PaintedTextItem::setGeometry(const QRect& rect)
{
    m_geometry = rect;
}

QRect PaintedTextItem::geometry() const
{
    return m_geometry;
}
