#pragma once

#include "RuntimeClock.h"

#include <QPointer>

#include <algorithm>
#include <mutex>
#include <optional>
#include <vector>

// A clock that stands still until the test moves it on; delayed work and timers run, in due order, as
// the time passes over them. now() may be read from any thread while the test's own thread moves the
// time; everything else belongs to the test's thread.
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

    void runAfter(std::chrono::milliseconds delay, QObject* context, std::function<void()> action) override
    {
        schedule(delay, [context = QPointer<QObject>(context), action = std::move(action)] {
            if (context)
                action();
        });
    }

    std::unique_ptr<RuntimeTimer> makeTimer(RuntimeTimer::Mode mode, std::function<void()> action) override
    {
        return std::make_unique<Timer>(*this, mode, std::move(action));
    }

    // Moves the time on by the given milliseconds, running each piece of work and each timer whose time
    // comes (also what is scheduled on the way).
    void advance(qint64 ms) { advance(std::chrono::milliseconds(ms)); }
    void advance(std::chrono::milliseconds duration)
    {
        const QDateTime target = now().addMSecs(duration.count());
        while (true) {
            auto next = std::min_element(m_pending.begin(), m_pending.end(), [](const Pending& a, const Pending& b) {
                return a.due != b.due ? a.due < b.due : a.ticket < b.ticket;
            });
            if (next == m_pending.end() || next->due > target)
                break;
            Pending due = std::move(*next);
            m_pending.erase(next);
            setNow(due.due);
            due.action();
        }
        setNow(target);
    }

    // Delayed work not yet run (also for a context that has gone since) and running timers.
    int pendingCount() const { return int(m_pending.size()); }

private:
    class Timer final : public RuntimeTimer {
    public:
        Timer(ManualRuntimeClock& clock, Mode mode, std::function<void()> action)
            : m_clock(clock), m_mode(mode), m_action(std::move(action))
        {
        }
        ~Timer() override { stop(); }

        void start(std::chrono::milliseconds interval) override
        {
            stop();
            m_interval = interval;
            arm();
        }
        void stop() override
        {
            if (m_ticket)
                m_clock.cancel(*m_ticket);
            m_ticket.reset();
        }
        bool isActive() const override { return m_ticket.has_value(); }
        int remainingMs() const override { return m_ticket ? int(m_clock.now().msecsTo(m_due)) : -1; }

    private:
        void arm()
        {
            m_due = m_clock.now().addMSecs(m_interval.count());
            m_ticket = m_clock.schedule(m_interval, [this] { timeOut(); });
        }
        void timeOut()
        {
            m_ticket.reset();
            if (m_mode == Mode::Repeating)
                arm();
            m_action();
        }

        ManualRuntimeClock& m_clock;
        const Mode m_mode;
        const std::function<void()> m_action;
        std::chrono::milliseconds m_interval {0};
        QDateTime m_due;
        std::optional<quint64> m_ticket;
    };

    struct Pending {
        QDateTime due;
        quint64 ticket;
        std::function<void()> action;
    };

    quint64 schedule(std::chrono::milliseconds delay, std::function<void()> action)
    {
        const quint64 ticket = m_nextTicket++;
        m_pending.push_back({now().addMSecs(delay.count()), ticket, std::move(action)});
        return ticket;
    }

    void cancel(quint64 ticket)
    {
        std::erase_if(m_pending, [ticket](const Pending& pending) { return pending.ticket == ticket; });
    }

    void setNow(const QDateTime& time)
    {
        std::lock_guard lock(m_nowMutex);
        m_now = time;
    }

    mutable std::mutex m_nowMutex;
    const QDateTime m_start;
    QDateTime m_now;
    quint64 m_nextTicket = 0;
    std::vector<Pending> m_pending;
};
