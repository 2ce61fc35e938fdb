/*
 * Hangs a filter on the popup, owned by it, that checks its position at each Show event and moves
 * it above the anchor if needed. An anchor that has been deleted leaves the popup where it is.
 */
#include "controls/PopupPlacement.h"

#include <QEvent>
#include <QPointer>
#include <QWidget>

namespace {

class Placement : public QObject {
public:
    Placement(QWidget* popup, QWidget* anchor) : QObject(popup), m_popup(popup), m_anchor(anchor)
    {
        popup->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_popup && event->type() == QEvent::Show && m_anchor)
            place();
        return QObject::eventFilter(watched, event);
    }

private:
    void place()
    {
        const QWidget* window = m_anchor->window();
        const int windowBottom = window->mapToGlobal(QPoint(0, window->height())).y();
        const QPoint anchorTop = m_anchor->mapToGlobal(QPoint(0, 0));
        QRect shown = m_popup->geometry();
        // With a window from y 100 and 600 high, windowBottom is 700: a popup ending at 699 stays,
        // one ending at 700 moves.
        if (shown.bottom() < windowBottom)
            return;
        shown.moveBottom(anchorTop.y() - 1);
        m_popup->move(shown.topLeft());
    }

    QWidget* m_popup;
    QPointer<QWidget> m_anchor;
};

}  // namespace

void PopupPlacement::keepInWindow(QWidget* popup, QWidget* anchor)
{
    new Placement(popup, anchor);
}
