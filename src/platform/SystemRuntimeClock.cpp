/*
 * Implements the clock with QDateTime, std::chrono::steady_clock and QTimer. Timers from
 * makeTimer() wrap a QTimer member, so they need an event loop on the thread that made them.
 */
#include "SystemRuntimeClock.h"

#include <QTimer>

namespace {

class QtRuntimeTimer final : public RuntimeTimer {
public:
    QtRuntimeTimer(Mode mode, std::function<void()> action)
    {
        m_timer.setSingleShot(mode == Mode::SingleShot);
        // The delays are meant as given: a coarse timer may fire up to 5 % off.
        m_timer.setTimerType(Qt::PreciseTimer);
        // The connection belongs to the member timer and ends with it, so destroying the wrapper
        // also drops the action.
        QObject::connect(&m_timer, &QTimer::timeout, std::move(action));
    }

    void start(std::chrono::milliseconds interval) override { m_timer.start(interval); }
    void stop() override { m_timer.stop(); }
    bool isActive() const override { return m_timer.isActive(); }
    // Gives 0 when the time-out is overdue but not yet delivered.
    int remainingMs() const override { return m_timer.remainingTime(); }

private:
    QTimer m_timer;
};

}  // namespace

QDateTime SystemRuntimeClock::now() const
{
    return QDateTime::currentDateTime();
}

RuntimeClock::Instant SystemRuntimeClock::monotonicNow() const
{
    return std::chrono::steady_clock::now();
}

void SystemRuntimeClock::runAfter(std::chrono::milliseconds delay, QObject* context, std::function<void()> action)
{
    QTimer::singleShot(delay, context, std::move(action));
}

std::unique_ptr<RuntimeTimer> SystemRuntimeClock::makeTimer(RuntimeTimer::Mode mode, std::function<void()> action)
{
    return std::make_unique<QtRuntimeTimer>(mode, std::move(action));
}
