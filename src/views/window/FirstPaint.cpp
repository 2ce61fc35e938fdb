/*
 * Puts an event filter on the window that, at the first paint event, posts the step to the
 * application object.
 */
#include "window/FirstPaint.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>

#include <utility>

namespace {

// Watches a window until its first paint, then queues the step and goes.
class FirstPaintWatch : public QObject {
public:
    FirstPaintWatch(QWidget& window, std::function<void()> step) : QObject(&window), m_step(std::move(step))
    {
        window.installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && m_step) {
            // The paint is still to be handled, so the watch ends itself with deleteLater().
            watched->removeEventFilter(this);
            QMetaObject::invokeMethod(QCoreApplication::instance(), std::exchange(m_step, {}), Qt::QueuedConnection);
            deleteLater();
        }
        return false;
    }

private:
    std::function<void()> m_step;
};

}  // namespace

void FirstPaint::then(QWidget& window, std::function<void()> step)
{
    // No leak: the window is the parent and deletes the watch.
    new FirstPaintWatch(window, std::move(step));
}
