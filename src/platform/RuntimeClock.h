#pragma once

#include "RuntimeTimer.h"

#include <QDateTime>
#include <QObject>

#include <chrono>
#include <functional>
#include <memory>

// The app's one time source and the only way its code waits: every delay, debounce and repeating check
// goes through the clock it was given, so that tests move time on at will instead of waiting for it.
// The app makes one SystemRuntimeClock at start and hands it down.
class RuntimeClock {
public:
    // A moment on the monotonic clock; only the distance between two of them means anything.
    using Instant = std::chrono::steady_clock::time_point;

    virtual ~RuntimeClock() = default;

    // The local date and time, for what is stored or shown. Each reading looks the time zone up
    // (file-system calls), so it is not for stamps taken per chunk of output. Safe to call from any
    // thread, as is monotonicNow().
    virtual QDateTime now() const = 0;
    // For how long ago something happened: never jumps with the wall clock, and reading it makes no
    // system call.
    virtual Instant monotonicNow() const = 0;
    // Runs `action` on `context`'s thread once `delay` has passed, unless `context` is gone by then.
    virtual void runAfter(std::chrono::milliseconds delay, QObject* context, std::function<void()> action) = 0;
    // A stopped timer that runs `action` on the calling thread each time it times out; the caller owns
    // it and uses it on that thread only.
    virtual std::unique_ptr<RuntimeTimer> makeTimer(RuntimeTimer::Mode mode, std::function<void()> action) = 0;
};
