/*
 * Turns a left-button drag into calls to its owner. A press records the start position and
 * fraction, moves report the total distance from that start, and the release ends the drag.
 * m_dragStartX holds a value only during a drag, which is how the handlers tell one from a plain
 * mouse move.
 */
#include "panes/PaneDivider.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

PaneDivider::PaneDivider(QWidget* parent) : QWidget(parent)
{
    setFixedWidth(kWidth);
    setCursor(Qt::SplitHCursor);
}

std::optional<double> PaneDivider::nextLiveFraction(double startFraction, double dx, double usableWidth,
                                                    std::optional<double> live)
{
    // From 0.5, a drag of 100 over 1000 pixels gives 0.6; a drag of 500 gives 1.0, which is cut to
    // 0.85.
    double candidate = startFraction + dx / std::max(usableWidth, 1.0);
    candidate = std::clamp(candidate, kMinimumFraction, kMaximumFraction);
    // With 0.6 live, 0.6005 over 1000 pixels is half a pixel away and gives none. Without a live
    // value the candidate is returned.
    if (live && usableWidth * std::abs(candidate - *live) < 1)
        return std::nullopt;
    return candidate;
}

void PaneDivider::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::Mid));
    const int middle = width() / 2;
    painter.drawLine(middle, 0, middle, height());
}

void PaneDivider::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    // Window coordinates: the divider itself moves while it is dragged.
    m_dragStartX = event->windowPos().x();
    m_dragStartFraction = currentFraction ? currentFraction() : 0.5;
    event->accept();
}

void PaneDivider::mouseMoveEvent(QMouseEvent* event)
{
    if (m_dragStartX && onChanged)
        onChanged(event->windowPos().x() - *m_dragStartX, m_dragStartFraction);
}

void PaneDivider::mouseReleaseEvent(QMouseEvent* event)
{
    if (!m_dragStartX || event->button() != Qt::LeftButton)
        return;
    m_dragStartX.reset();
    if (onEnded)
        onEnded();
}
