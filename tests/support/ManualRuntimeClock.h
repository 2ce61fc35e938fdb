#pragma once

#include "RuntimeClock.h"

#include <QPointer>

#include <algorithm>
#include <mutex>
#include <vector>

// A clock that stands still until the test moves it on; delayed work runs, in due order, as the time
// passes over it. now() may be read from any thread while the test's own thread moves the time.
class ManualRuntimeClock : public RuntimeClock {
public:
    explicit ManualRuntimeClock(QDateTime start = QDateTime::currentDateTime()) : m_start(start), m_now(std::move(start)) {}

    QDateTime now() const override
    {
        std::lock_guard lock(m_nowMutex);
        return m_now;
    }
    // Moves with the date, from the zero of the monotonic clock.
    Instant monotonicNow() const override
    {
        std::lock_guard lock(m_nowMutex);
        return Instant(std::chrono::milliseconds(m_start.msecsTo(m_now)));
    }

    void runAfter(int delayMs, QObject* context, std::function<void()> action) override
    {
        m_pending.push_back({now().addMSecs(delayMs), m_nextOrder++, context, std::move(action)});
    }

    // Moves the time on by `ms`, running each piece of work whose time comes (also work scheduled on the way).
    void advance(qint64 ms)
    {
        const QDateTime target = now().addMSecs(ms);
        while (true) {
            auto next = std::min_element(m_pending.begin(), m_pending.end(), [](const Pending& a, const Pending& b) {
                return a.due != b.due ? a.due < b.due : a.order < b.order;
            });
            if (next == m_pending.end() || next->due > target)
                break;
            Pending due = std::move(*next);
            m_pending.erase(next);
            setNow(due.due);
            if (due.context)
                due.action();
        }
        setNow(target);
    }

    int pendingCount() const { return int(m_pending.size()); }

private:
    struct Pending {
        QDateTime due;
        quint64 order;
        QPointer<QObject> context;
        std::function<void()> action;
    };

    void setNow(const QDateTime& time)
    {
        std::lock_guard lock(m_nowMutex);
        m_now = time;
    }

    mutable std::mutex m_nowMutex;
    const QDateTime m_start;
    QDateTime m_now;
    quint64 m_nextOrder = 0;
    std::vector<Pending> m_pending;
};
