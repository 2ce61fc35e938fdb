#pragma once

#include "RuntimeClock.h"

#include <QObject>
#include <QSet>

#include <chrono>
#include <memory>
#include <optional>

class QWidget;
class RuntimeTimer;

// The beat the running sessions' state symbols pulse to: one repeating timer on the injectable clock
// for every symbol in a window, running only while a symbol shown there follows it. A window with no
// running session in sight, or hidden, does no work for the pulse. While the window paints anyway (a
// terminal taking output repaints many times a second), the pulse beats in those frames instead of
// adding frames of its own: each frame costs the window a paint and a round trip to the display. The
// window's root owns it; a symbol's StatusPulseFollower finds it with of().
class StatusPulse : public QObject {
    Q_OBJECT
public:
    // One pulse: full opacity, down to lowestOpacity halfway, and up again.
    static constexpr std::chrono::milliseconds period {1200};
    // Thirty frames a second: a fade this slow on a symbol this small looks the same at sixty, while
    // every frame costs the window a paint and a round trip to the display, beside a terminal's output.
    static constexpr std::chrono::milliseconds frameInterval {33};
    static constexpr qreal lowestOpacity = 0.35;
    // A frame the window paints anyway carries a beat when the last one is at least this old.
    static constexpr std::chrono::milliseconds shortestBeatGap {16};
    // The timer leaves its beat to the window's own frames while one came this recently and the last
    // beat too: the symbol still moves twenty times a second or more.
    static constexpr std::chrono::milliseconds carriedBeatGap {50};

    StatusPulse(RuntimeClock& clock, QWidget* window);
    ~StatusPulse() override;

    // The pulse of the window that holds `widget`; none outside such a window.
    static StatusPulse* of(const QWidget* widget);

    // `follower` hears beat() until it leaves; the timer runs while anyone follows. Joining twice
    // is joining once.
    void join(const QObject* follower);
    void leave(const QObject* follower);
    bool isBeating() const;

    RuntimeClock::Instant now() const { return m_clock.monotonicNow(); }
    // The opacity of a symbol that started pulsing at `start`.
    qreal opacitySince(RuntimeClock::Instant start) const;
    // The opacity `elapsed` after a pulse started.
    static qreal opacityAt(std::chrono::milliseconds elapsed);

signals:
    // Time for the followers to repaint.
    void beat();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void beatOnTimer();
    void beatNow(RuntimeClock::Instant now);

    RuntimeClock& m_clock;
    std::unique_ptr<RuntimeTimer> m_timer;
    QSet<const QObject*> m_followers;
    std::optional<RuntimeClock::Instant> m_lastBeat;
    std::optional<RuntimeClock::Instant> m_lastOtherFrame;
    // A beat of the timer asked for a frame that has not been painted yet.
    bool m_ownFramePending = false;
};
