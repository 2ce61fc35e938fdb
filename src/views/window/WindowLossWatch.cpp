/*
 * Filters the application's native events for a sign that the watched window is gone, and reports
 * the first one found.
 */
#include "window/WindowLossWatch.h"

#include <QCoreApplication>
#include <QWidget>

#include <xcb/xcb.h>

WindowLossWatch::WindowLossWatch(QWidget* window) : QObject(window), m_window(window)
{
    QCoreApplication::instance()->installNativeEventFilter(this);
}

WindowLossWatch::~WindowLossWatch()
{
    // The application object may already be gone when the watch is destroyed.
    if (QCoreApplication* application = QCoreApplication::instance())
        application->removeNativeEventFilter(this);
}

bool WindowLossWatch::nativeEventFilter(const QByteArray& eventType, void* message, long*)
{
    if (m_reported || eventType != "xcb_generic_event_t")
        return false;
    // Only the native window the widget has now: one Qt replaced itself was destroyed on purpose.
    const WId window = m_window->internalWinId();
    // internalWinId() does not create a native window; 0 means there is none to lose.
    if (!window)
        return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    // The top bit only marks events sent by a client: 0x91 becomes 0x11, DestroyNotify. Type 0 is
    // an error.
    const uint8_t type = event->response_type & ~0x80;
    bool lost = false;
    if (type == 0) {
        const auto* error = static_cast<const xcb_generic_error_t*>(message);
        lost = error->error_code == XCB_WINDOW && error->resource_id == window;
    } else if (type == XCB_DESTROY_NOTIFY) {
        lost = static_cast<const xcb_destroy_notify_event_t*>(message)->window == window;
    }
    if (lost) {
        m_reported = true;
        // Queued, so that receivers, which may delete the window, run outside the filter.
        QMetaObject::invokeMethod(this, &WindowLossWatch::windowLost, Qt::QueuedConnection);
    }
    return false;
}
