/*
 * Decides when the symbols of one window repaint. Beats come from two sources, the repeating timer
 * and the window's own update requests seen by the event filter, and both end in beatNow(). The
 * times of the last beat and of the last frame not caused by the timer let each source hold back
 * when the other has just served.
 */
#include "controls/StatusPulse.h"

#include "RuntimeTimer.h"

#include <QEvent>
#include <QWidget>

#include <utility>

StatusPulse::StatusPulse(RuntimeClock& clock, QWidget* window)
    : QObject(window), m_clock(clock), m_timer(clock.makeTimer(RuntimeTimer::Mode::Repeating, [this] { beatOnTimer(); }))
{
    window->installEventFilter(this);
}

StatusPulse::~StatusPulse() = default;

StatusPulse* StatusPulse::of(const QWidget* widget)
{
    return widget ? widget->window()->findChild<StatusPulse*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

void StatusPulse::join(const QObject* follower)
{
    m_followers.insert(follower);
    if (!m_timer->isActive())
        m_timer->start(frameInterval);
}

void StatusPulse::leave(const QObject* follower)
{
    m_followers.remove(follower);
    if (m_followers.isEmpty()) {
        m_timer->stop();
        // Forgotten with the last follower, so the next one to join is not measured against an old
        // beat.
        m_lastBeat.reset();
        m_lastOtherFrame.reset();
        m_ownFramePending = false;
    }
}

void StatusPulse::beatOnTimer()
{
    const RuntimeClock::Instant now = m_clock.monotonicNow();
    const auto recent = [&](const std::optional<RuntimeClock::Instant>& moment) {
        return moment && now - *moment < carriedBeatGap;
    };
    if (recent(m_lastOtherFrame) && recent(m_lastBeat))
        return;
    // Set before the beat, so the frame it causes is not taken for one the window painted anyway;
    // otherwise the timer would hold itself back.
    m_ownFramePending = true;
    beatNow(now);
}

void StatusPulse::beatNow(RuntimeClock::Instant now)
{
    m_lastBeat = now;
    emit beat();
}

bool StatusPulse::eventFilter(QObject* watched, QEvent* event)
{
    // The window is about to paint what was marked since its last frame; what the followers mark now
    // is painted in the same frame.
    if (event->type() != QEvent::UpdateRequest || watched != parent() || !m_timer->isActive())
        return false;
    if (std::exchange(m_ownFramePending, false))
        return false;
    const RuntimeClock::Instant now = m_clock.monotonicNow();
    m_lastOtherFrame = now;
    if (!m_lastBeat || now - *m_lastBeat >= shortestBeatGap)
        beatNow(now);
    return false;
}

bool StatusPulse::isBeating() const
{
    return m_timer->isActive();
}

qreal StatusPulse::opacitySince(RuntimeClock::Instant start) const
{
    return opacityAt(std::chrono::duration_cast<std::chrono::milliseconds>(now() - start));
}

qreal StatusPulse::opacityAt(std::chrono::milliseconds elapsed)
{
    // Adding the period keeps a negative remainder in range: 1500 ms gives phase 0.25 and -300 ms
    // gives 0.75, both opacity 0.675.
    const qreal phase = qreal((elapsed.count() % period.count() + period.count()) % period.count()) / qreal(period.count());
    const qreal depth = 1.0 - lowestOpacity;
    return phase < 0.5 ? 1.0 - depth * (phase / 0.5) : lowestOpacity + depth * ((phase - 0.5) / 0.5);
}
