#include "controls/StatusPulse.h"

#include "RuntimeTimer.h"

#include <QWidget>

StatusPulse::StatusPulse(RuntimeClock& clock, QWidget* window)
    : QObject(window), m_clock(clock), m_timer(clock.makeTimer(RuntimeTimer::Mode::Repeating, [this] { emit beat(); }))
{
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
    if (m_followers.isEmpty())
        m_timer->stop();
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
    const qreal phase = qreal((elapsed.count() % period.count() + period.count()) % period.count()) / qreal(period.count());
    const qreal depth = 1.0 - lowestOpacity;
    return phase < 0.5 ? 1.0 - depth * (phase / 0.5) : lowestOpacity + depth * ((phase - 0.5) / 0.5);
}
