#pragma once

#include "RuntimeTimer.h"

#include <QString>
#include <QWidget>

#include <memory>

class RuntimeClock;
class WindowState;
class QLabel;
class QVariantAnimation;

// The short confirmation at the bottom centre of the main window, showing the store's toast message.
// It slides up and fades in when a message arrives and clears the message 3 s after it appeared; a
// message that arrives while the toast shows only replaces the text.
class ToastView : public QWidget {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds displayTime {3000};
    static constexpr int bottomMargin = 24;

    // Lies over `host`, which it follows in size; `host` becomes its parent. Its time runs on the
    // store's clock.
    ToastView(WindowState& state, RuntimeClock& clock, QWidget* host);

    bool isShowing() const { return m_showing; }
    QString message() const;
    // Milliseconds until the shown toast clears its message; -1 when none is shown.
    int remainingDisplayTime() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void follow();
    void place();
    void animateTo(double end);
    void updateIcon();

    WindowState& m_state;
    QWidget* m_capsule;
    QLabel* m_icon;
    QLabel* m_text;
    QVariantAnimation* m_animation;
    std::unique_ptr<RuntimeTimer> m_dismissTimer;
    bool m_showing = false;
    // 0 hidden below the bottom edge, 1 in place.
    double m_progress = 0.0;
};
