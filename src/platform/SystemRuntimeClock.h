#pragma once

#include "RuntimeClock.h"

// The system's clocks with Qt's timers: the clock the app runs on.
class SystemRuntimeClock final : public RuntimeClock {
public:
    QDateTime now() const override;
    Instant monotonicNow() const override;
    void runAfter(std::chrono::milliseconds delay, QObject* context, std::function<void()> action) override;
    std::unique_ptr<RuntimeTimer> makeTimer(RuntimeTimer::Mode mode, std::function<void()> action) override;
};
