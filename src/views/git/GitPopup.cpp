/*
 * Places a popup window in global coordinates next to its anchor and reports when it goes away.
 * showBelow stores the anchor that mousePressEvent later compares clicks with, and closed follows
 * a hide whatever caused it.
 */
#include "GitPopup.h"

#include <QMouseEvent>
#include <QScreen>

GitPopup::GitPopup(QWidget* parent) : QFrame(parent, Qt::Popup)
{
    setFrameShape(QFrame::StyledPanel);
}

void GitPopup::showBelow(QWidget* anchor)
{
    m_anchor = anchor;
    // Comes first because the position below is worked out from the final width and height.
    adjustSize();
    const QPoint below = anchor->mapToGlobal(QPoint(0, anchor->height()));
    // Centred on the anchor: one at x 100 and 40 wide with a popover of 320 gives 100 - 140 = -40,
    // which the bound below moves to the screen's left edge.
    QPoint position(below.x() + (anchor->width() - width()) / 2, below.y());
    if (const QScreen* screen = anchor->screen()) {
        const QRect available = screen->availableGeometry();
        if (position.y() + height() > available.bottom())
            position.setY(anchor->mapToGlobal(QPoint(0, 0)).y() - height());
        position.setX(qBound(available.left(), position.x(), available.right() - width()));
    }
    move(position);
    show();
}

void GitPopup::mousePressEvent(QMouseEvent* event)
{
    // The click that closes the popover must not reach the control again, which would reopen it.
    if (m_anchor && QRect(m_anchor->mapToGlobal(QPoint(0, 0)), m_anchor->size()).contains(event->globalPos()))
        setAttribute(Qt::WA_NoMouseReplay);
    QFrame::mousePressEvent(event);
}

void GitPopup::hideEvent(QHideEvent* event)
{
    QFrame::hideEvent(event);
    emit closed();
}

QFrame* GitPopup::divider(QWidget* parent)
{
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Plain);
    return line;
}
