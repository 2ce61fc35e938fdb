#pragma once

#include <QAbstractEventDispatcher>
#include <QThread>

#include <algorithm>
#include <chrono>

// The longest turn of the event loop from `started` (the first turn is the work done since then) until
// nothing is left queued: the longest the GUI thread was held.
inline std::chrono::nanoseconds longestTurnUntilIdle(std::chrono::steady_clock::time_point started)
{
    std::chrono::nanoseconds longest {0};
    QAbstractEventDispatcher* dispatcher = QThread::currentThread()->eventDispatcher();
    for (bool more = true; more;) {
        more = dispatcher->processEvents(QEventLoop::AllEvents);
        longest = std::max(longest, std::chrono::steady_clock::now() - started);
        started = std::chrono::steady_clock::now();
    }
    return longest;
}
