#pragma once

#include <QDateTime>
#include <QObject>

#include <functional>

// The time source and the delayed work of the process runtime: the idle check, the resume-identifier
// probes and the delayed removal of closed sessions all go through one clock, as do the time-outs of the
// control server, so that tests can move time on at will instead of waiting for it.
class RuntimeClock {
public:
    virtual ~RuntimeClock() = default;

    // Safe to call from any thread.
    virtual QDateTime now() const = 0;
    // Runs `action` on `context`'s thread once `delayMs` have passed, unless `context` is gone by then.
    virtual void runAfter(int delayMs, QObject* context, std::function<void()> action) = 0;

    // The wall clock with Qt's timers.
    static RuntimeClock& system();
};
