#pragma once

#include <chrono>

// A countdown that its owner starts, restarts and stops, made by a RuntimeClock: a debounce that each
// new event pushes back, or a check that repeats. It stops when it goes, so its action never outlives
// the owner it captures.
class RuntimeTimer {
public:
    enum class Mode { SingleShot, Repeating };

    virtual ~RuntimeTimer() = default;

    // Times out `interval` from now, dropping a countdown under way; a repeating timer goes on
    // timing out every `interval` until stopped.
    virtual void start(std::chrono::milliseconds interval) = 0;
    virtual void stop() = 0;
    virtual bool isActive() const = 0;
    // Milliseconds until the next time-out; -1 while stopped.
    virtual int remainingMs() const = 0;
};
