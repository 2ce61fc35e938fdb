/*
 * Ignoring the event while unfocused makes Qt offer it to the parent widget, which can then
 * scroll.
 */
#include "controls/WheelGuardedComboBox.h"

#include <QWheelEvent>

WheelGuardedComboBox::WheelGuardedComboBox(QWidget* parent) : QComboBox(parent)
{
    setFocusPolicy(Qt::StrongFocus);
}

void WheelGuardedComboBox::wheelEvent(QWheelEvent* event)
{
    if (!hasFocus()) {
        event->ignore();
        return;
    }
    QComboBox::wheelEvent(event);
}
