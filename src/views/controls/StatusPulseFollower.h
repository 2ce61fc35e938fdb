#pragma once

#include "RuntimeClock.h"

#include <QObject>
#include <QPointer>

#include <functional>

class QWidget;
class StatusPulse;

// Ties a widget that draws a running state symbol to its window's StatusPulse: while the symbol
// pulses and the widget is shown it follows the pulse and repaints on each beat; hidden (by the
// application or the window system, a minimised window say), not pulsing, or in no window with a
// pulse, it lets go and the symbol is drawn at full opacity. A child of the widget.
class StatusPulseFollower : public QObject {
    Q_OBJECT
public:
    StatusPulseFollower(QWidget* widget, std::function<void()> repaint);
    ~StatusPulseFollower() override;

    // Whether the symbol pulses whenever it is seen.
    void setPulsing(bool pulsing);
    bool isPulsing() const { return m_pulsing; }
    // Whether it follows the pulse now: pulsing and shown.
    bool isAnimating() const { return !m_pulse.isNull(); }
    // The symbol's opacity at this moment of its pulse; full while it does not follow one.
    qreal opacity() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void follow();

    QWidget* m_widget;
    std::function<void()> m_repaint;
    bool m_pulsing = false;
    // Set by show and hide events, also the window system's, which leave isVisible() as it was.
    bool m_shown = false;
    QPointer<StatusPulse> m_pulse;
    RuntimeClock::Instant m_start;
};
