/*
 * Backs the runtime's clock interface with the real system time, a steady clock for elapsed time
 * and Qt single-shot timers, through one instance created on first use.
 */
#include "RuntimeClock.h"

#include <QTimer>

namespace {

class SystemRuntimeClock final : public RuntimeClock {
public:
    QDateTime now() const override { return QDateTime::currentDateTime(); }
    Instant monotonicNow() const override { return std::chrono::steady_clock::now(); }
    void runAfter(int delayMs, QObject* context, std::function<void()> action) override
    {
        QTimer::singleShot(delayMs, context, std::move(action));
    }
};

}  // namespace

RuntimeClock& RuntimeClock::system()
{
    static SystemRuntimeClock clock;
    return clock;
}
