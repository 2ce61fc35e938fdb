/*
 * Paints the rounded background and border behind a tool card and gives subclasses a column
 * without margins or gaps, so their rows and dividers reach the card's edges.
 */
#include "ToolCardFrame.h"

#include "theme/AppColors.h"

#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

ToolCardFrame::ToolCardFrame(const QColor& border, QWidget* parent)
    : QWidget(parent), m_border(border), m_column(new QVBoxLayout(this))
{
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(0);
}

void ToolCardFrame::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor fill = palette().color(QPalette::Window);
    fill.setAlphaF(0.6);
    // Inset by half the 0.5 pen, which is centred on the path: at a width of 100 the outline runs
    // from 0.25 to 99.75 and the stroke ends exactly at 0 and 100.
    const QRectF outline = QRectF(rect()).adjusted(0.25, 0.25, -0.25, -0.25);
    QPainterPath path;
    path.addRoundedRect(outline, 8, 8);
    painter.fillPath(path, fill);
    painter.setPen(QPen(m_border.isValid() ? m_border : AppColors::color(AppColors::AppBorder, this), 0.5));
    painter.drawPath(path);
}
