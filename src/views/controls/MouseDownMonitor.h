#pragma once

#include <QObject>
#include <QPointer>

#include <functional>

class QWidget;

// Calls `onPress` when a left or right mouse button goes down anywhere inside `target`, whatever
// child widget gets the click, for as long as `target` lives. The click is never taken: it still
// reaches the widget under the pointer. Presses in other windows, outside the target, or while the
// target (or an ancestor) is hidden are ignored. A press may be reported more than once while Qt
// hands it from a child up to its parents, so `onPress` must do nothing the second time.
class MouseDownMonitor : public QObject {
    Q_OBJECT
public:
    static void install(QWidget* target, std::function<void()> onPress);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    MouseDownMonitor(QWidget* target, std::function<void()> onPress);

    QPointer<QWidget> m_target;
    std::function<void()> m_onPress;
};
