#include "ParallelRanges.h"

#include <QThread>

#include <sched.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

namespace ParallelRanges {

// One thread per core this process may run on: a process kept to fewer cores than the machine has
// (by its container or by taskset) would otherwise share each of them among several threads.
int usableCores()
{
    cpu_set_t cores;
    CPU_ZERO(&cores);
    if (sched_getaffinity(0, sizeof cores, &cores) == 0 && CPU_COUNT(&cores) > 0)
        return CPU_COUNT(&cores);
    return QThread::idealThreadCount();
}

}  // namespace ParallelRanges

namespace {

void pause()
{
#if defined(__x86_64__) || defined(__i386__)
    _mm_pause();
#endif
}

// How long a thread of the pool keeps looking for the next call before it sleeps, and the caller for
// the last range before it gives up its core between looks: longer than the gaps between the products
// of one encoding, far shorter than anything a person notices.
constexpr auto kSpin = std::chrono::microseconds(100);

// Ranges are taken by whichever thread is free first, so that a thread the system keeps waiting holds
// up no more than the range it has; there are a few more ranges than threads for that reason.
constexpr int kRangesPerThread = 4;

class Pool {
public:
    explicit Pool(int threads)
    {
        for (int index = 0; index < threads; ++index)
            std::thread([this] { serve(); }).detach();
        m_threads = threads;
    }

    int threads() const { return m_threads; }

    // False when the pool is at work for another caller (or for this one, further up the stack).
    bool tryRun(int count, int ranges, const std::function<void(int, int)>& work)
    {
        bool idle = false;
        if (!m_busy.compare_exchange_strong(idle, true, std::memory_order_acquire))
            return false;
        m_work = &work;
        m_count = count;
        m_remaining.store(ranges, std::memory_order_relaxed);
        {
            std::lock_guard<std::mutex> lock(m_sleepMutex);
            m_generation = (m_generation + 1) & 0xffffffffu;
            m_ticket.store((m_generation << 32) | (std::uint64_t(ranges) << 16), std::memory_order_release);
        }
        m_wake.notify_all();
        takeRanges();
        const auto start = std::chrono::steady_clock::now();
        for (int look = 0; m_remaining.load(std::memory_order_acquire) != 0; ++look) {
            pause();
            if (look % 64 == 63 && std::chrono::steady_clock::now() - start > kSpin)
                std::this_thread::yield();
        }
        m_busy.store(false, std::memory_order_release);
        return true;
    }

private:
    // The ticket holds the call's generation (high 32 bits), its number of ranges (16 bits) and the next
    // range to take (low 16 bits): one atomic addition takes a range of the call it belongs to.
    static std::uint64_t generationOf(std::uint64_t ticket) { return ticket >> 32; }

    // Takes ranges of the current call until none is left; returns the generation it saw.
    std::uint64_t takeRanges()
    {
        for (;;) {
            const std::uint64_t ticket = m_ticket.fetch_add(1, std::memory_order_acq_rel);
            const int ranges = int((ticket >> 16) & 0xffff);
            const int range = int(ticket & 0xffff);
            if (range >= ranges)
                return generationOf(ticket);
            // The call cannot end, nor the next one start, before this range is done: what it
            // describes stays put meanwhile.
            const int begin = int(std::int64_t(m_count) * range / ranges);
            const int end = int(std::int64_t(m_count) * (range + 1) / ranges);
            (*m_work)(begin, end);
            m_remaining.fetch_sub(1, std::memory_order_acq_rel);
        }
    }

    void serve()
    {
        std::uint64_t seen = generationOf(m_ticket.load(std::memory_order_acquire));
        for (;;) {
            const auto start = std::chrono::steady_clock::now();
            for (int look = 0; generationOf(m_ticket.load(std::memory_order_acquire)) == seen; ++look) {
                pause();
                if (look % 64 == 63 && std::chrono::steady_clock::now() - start > kSpin) {
                    std::unique_lock<std::mutex> lock(m_sleepMutex);
                    m_wake.wait(lock, [&] { return m_generation != seen; });
                    break;
                }
            }
            seen = takeRanges();
        }
    }

    int m_threads = 0;
    std::atomic<bool> m_busy {false};  // a call is under way
    std::mutex m_sleepMutex;
    std::condition_variable m_wake;
    std::uint64_t m_generation = 0;  // guarded by m_sleepMutex
    std::atomic<std::uint64_t> m_ticket {0};
    std::atomic<int> m_remaining {0};
    const std::function<void(int, int)>* m_work = nullptr;
    int m_count = 0;
};

}  // namespace

namespace ParallelRanges {

void run(int count, const std::function<void(int begin, int end)>& work)
{
    if (count <= 0)
        return;
    // Never destroyed: its threads outlive every static object that might still call it at exit.
    static Pool* const pool = new Pool(std::min(usableCores(), 0xfff) - 1);
    const int cores = pool->threads() + 1;
    if (cores == 1 || count == 1) {
        work(0, count);
        return;
    }
    // A pool at work for another caller, or for this one further up the stack, leaves this call its own
    // thread: waiting for the pool could wait on itself.
    if (!pool->tryRun(count, std::min(count, cores * kRangesPerThread), work))
        work(0, count);
}

}  // namespace ParallelRanges
