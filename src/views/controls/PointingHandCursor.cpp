/*
 * Sets or takes back the hand cursor, with a dynamic property on the widget recording that it was
 * set here.
 */
#include "controls/PointingHandCursor.h"

#include <QVariant>
#include <QWidget>

namespace {
const char* const kGivenHand = "brindlowPointingHand";
}  // namespace

void PointingHandCursor::apply(QWidget* widget, bool on)
{
    if (on) {
        widget->setCursor(Qt::PointingHandCursor);
        widget->setProperty(kGivenHand, true);
    } else if (widget->property(kGivenHand).toBool()) {
        widget->unsetCursor();
        // Setting an invalid variant removes the dynamic property.
        widget->setProperty(kGivenHand, QVariant());
    }
}
