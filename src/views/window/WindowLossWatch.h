#pragma once

#include <QAbstractNativeEventFilter>
#include <QObject>

class QWidget;

// Notices that the window system took a top-level window away without asking it to close: another
// program destroyed it, or the window manager went down with it. On X11 that is the window's own
// DestroyNotify, or an error naming it as a window that no longer exists (BadWindow); other
// platforms report nothing. The window must stay alive as long as the watch (make it its child).
class WindowLossWatch : public QObject, public QAbstractNativeEventFilter {
    Q_OBJECT
public:
    explicit WindowLossWatch(QWidget* window);
    ~WindowLossWatch() override;

    // Watches events of type "xcb_generic_event_t"; never takes an event from Qt.
    bool nativeEventFilter(const QByteArray& eventType, void* message, long* result) override;

signals:
    // Once, after the loss, from the event loop.
    void windowLost();

private:
    QWidget* m_window;
    bool m_reported = false;
};
