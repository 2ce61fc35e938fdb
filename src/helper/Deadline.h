#pragma once

#include <chrono>

// A point in time after which the helper gives up waiting, so that a hook never holds up its agent.
class Deadline {
public:
    explicit Deadline(std::chrono::milliseconds budget) : m_end(std::chrono::steady_clock::now() + budget) {}

    bool expired() const { return remainingMs() == 0; }

    // Whole milliseconds left, at least 0; suits poll().
    int remainingMs() const
    {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(m_end - std::chrono::steady_clock::now());
        return left.count() > 0 ? static_cast<int>(left.count()) : 0;
    }

private:
    std::chrono::steady_clock::time_point m_end;
};
