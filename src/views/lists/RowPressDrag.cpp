/*
 * Tells a click from a drag with one optional press position, set by a left press and cleared when
 * a drag starts or a release arrives, so one press gives at most one of the two.
 */
#include "lists/RowPressDrag.h"

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>

void RowPressDrag::press(const QMouseEvent& event)
{
    if (event.button() == Qt::LeftButton)
        m_pressPosition = event.pos();
}

bool RowPressDrag::startsDrag(const QMouseEvent& event)
{
    // The distance is the sum of both axes: with a drag distance of 10, 6 right and 4 down is
    // enough.
    if (!m_pressPosition || !(event.buttons() & Qt::LeftButton)
        || (event.pos() - *m_pressPosition).manhattanLength() < QApplication::startDragDistance())
        return false;
    m_pressPosition.reset();
    return true;
}

bool RowPressDrag::clicks(const QWidget& row, const QMouseEvent& event)
{
    const bool clicked = m_pressPosition && event.button() == Qt::LeftButton && row.rect().contains(event.pos());
    m_pressPosition.reset();
    return clicked;
}
