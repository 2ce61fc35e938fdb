/*
 * Watches the whole application's events and calls back for presses that land in the target's
 * rectangle. The monitor is a child of its target, so it is deleted with it and needs no removal.
 */
#include "controls/MouseDownMonitor.h"

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>

MouseDownMonitor::MouseDownMonitor(QWidget* target, std::function<void()> onPress)
    : QObject(target), m_target(target), m_onPress(std::move(onPress))
{
    qApp->installEventFilter(this);
}

void MouseDownMonitor::install(QWidget* target, std::function<void()> onPress)
{
    new MouseDownMonitor(target, std::move(onPress));
}

bool MouseDownMonitor::eventFilter(QObject* watched, QEvent* event)
{
    // Qt also delivers presses to window objects that are not widgets; the cast below relies on
    // this test.
    if (event->type() != QEvent::MouseButtonPress || !watched->isWidgetType() || !m_target)
        return false;
    const auto* press = static_cast<QMouseEvent*>(event);
    if (press->button() != Qt::LeftButton && press->button() != Qt::RightButton)
        return false;
    const auto* receiver = static_cast<QWidget*>(watched);
    if (receiver->window() != m_target->window() || !m_target->isVisible())
        return false;
    if (m_target->rect().contains(m_target->mapFromGlobal(press->globalPos())) && m_onPress)
        m_onPress();
    return false;
}
