#include "controls/PickerWheelGuard.h"

#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QScrollBar>

namespace {

// A control whose value the wheel changes; a scroll bar is the scrolling itself and keeps the wheel.
bool holdsAValue(const QObject* object)
{
    if (qobject_cast<const QComboBox*>(object) || qobject_cast<const QAbstractSpinBox*>(object))
        return true;
    return qobject_cast<const QAbstractSlider*>(object) && !qobject_cast<const QScrollBar*>(object);
}

void takeFocusOnlyByClickOrTab(QWidget* widget)
{
    if (holdsAValue(widget) && widget->focusPolicy() == Qt::WheelFocus)
        widget->setFocusPolicy(Qt::StrongFocus);
}

}  // namespace

void PickerWheelGuard::install()
{
    QCoreApplication* application = QCoreApplication::instance();
    if (!application || application->findChild<PickerWheelGuard*>(QString(), Qt::FindDirectChildrenOnly))
        return;
    application->installEventFilter(new PickerWheelGuard(application));
    // Controls polished before now never pass the filter's polish: the wheel would still hand them
    // the focus, and with it the value, before any filter sees it.
    for (QWidget* widget : QApplication::allWidgets())
        takeFocusOnlyByClickOrTab(widget);
}

bool PickerWheelGuard::eventFilter(QObject* watched, QEvent* event)
{
    if ((event->type() != QEvent::Polish && event->type() != QEvent::Wheel) || !holdsAValue(watched))
        return false;
    auto* control = static_cast<QWidget*>(watched);
    if (event->type() == QEvent::Polish) {
        takeFocusOnlyByClickOrTab(control);
        return false;
    }
    if (control->hasFocus())
        return false;
    // Taken here but left unaccepted: the application then offers the wheel to the control's parents.
    event->ignore();
    return true;
}
