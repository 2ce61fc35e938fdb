// How long a worker's start of an outside tool holds the GUI thread when the app holds a large heap:
// ToolRun, which starts the tool with posix_spawn, against QProcess, which forks and copies the whole
// memory map's page tables first (the baseline). Each round starts /bin/true many times on a worker
// while the GUI thread writes to the heap page after page, as a busy window touches its memory, and
// times its longest step. Then the same on the GUI thread itself, as a chat message starts its tool:
// SpawnedProcess's start against QProcess's, each timed alone.

#include "SpawnedProcess.h"
#include "SystemRuntimeClock.h"
#include "ToolRun.h"

#include <QEventLoop>
#include <QProcess>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <functional>
#include <thread>

#include <sys/mman.h>
#include <unistd.h>

namespace {

constexpr std::size_t kHeapBytes = 400u * 1024 * 1024;
constexpr int kStartsPerRound = 40;
const char* const kProgram = "/bin/true";

// Every page written once, in small pages as a heap of many small allocations is, not huge ones whose
// tables a fork copies in a few entries.
char* largeHeap()
{
    static char* heap = [] {
        void* memory = ::mmap(nullptr, kHeapBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (memory == MAP_FAILED)
            return static_cast<char*>(nullptr);
        ::madvise(memory, kHeapBytes, MADV_NOHUGEPAGE);
        std::memset(memory, 1, kHeapBytes);
        return static_cast<char*>(memory);
    }();
    return heap;
}

// The GUI thread's longest step while a worker runs `start` kStartsPerRound times.
double longestStallMs(const std::function<void()>& start)
{
    char* heap = largeHeap();
    const std::size_t page = std::size_t(::sysconf(_SC_PAGESIZE));
    std::atomic<bool> done = false;
    std::thread worker([&] {
        for (int i = 0; i < kStartsPerRound; ++i)
            start();
        done = true;
    });
    std::chrono::steady_clock::duration longest {};
    auto last = std::chrono::steady_clock::now();
    std::size_t offset = 0;
    while (!done) {
        // A write to a page that a fork has just made copy-on-write faults, and waits for the fork.
        heap[offset] += 1;
        offset = (offset + page) % kHeapBytes;
        const auto now = std::chrono::steady_clock::now();
        longest = std::max(longest, now - last);
        last = now;
    }
    worker.join();
    return std::chrono::duration<double, std::milli>(longest).count();
}

void startThroughToolRun()
{
    ToolRun run(std::chrono::seconds(10));
    ToolRun::Invocation invocation;
    invocation.program = QString::fromLatin1(kProgram);
    benchmark::DoNotOptimize(run.run(invocation));
}

// A worker that starts nothing: what the machine's scheduling alone holds the GUI thread for.
void startNothing()
{
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

void startThroughQProcess()
{
    QProcess process;
    process.start(QString::fromLatin1(kProgram), QStringList());
    process.waitForFinished(10000);
}

double millisecondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// How long start() holds this thread; the child's end is waited for outside the count.
double spawnedProcessStartMs(RuntimeClock& clock)
{
    SpawnedProcess process(clock);
    QEventLoop loop;
    QObject::connect(&process, &SpawnedProcess::ended, &loop, &QEventLoop::quit);
    SpawnedChild::Launch launch;
    launch.program = QString::fromLatin1(kProgram);
    const auto before = std::chrono::steady_clock::now();
    const bool started = process.start(launch).ok();
    const double held = millisecondsSince(before);
    if (started)
        loop.exec();
    return held;
}

double qProcessStartMs()
{
    QProcess process;
    const auto before = std::chrono::steady_clock::now();
    process.start(QString::fromLatin1(kProgram), QStringList());
    const double held = millisecondsSince(before);
    process.waitForFinished(10000);
    return held;
}

double longestOfRound(const std::function<double()>& start)
{
    double longest = 0;
    for (int i = 0; i < kStartsPerRound; ++i)
        longest = std::max(longest, start());
    return longest;
}

}  // namespace

// Alternates the two, and a round that starts nothing, in each iteration; each figure is the longest
// step over all its rounds.
void BM_ToolStartStallOfTheGuiThread(benchmark::State& state)
{
    if (!largeHeap()) {
        state.SkipWithError("no memory for the large heap");
        return;
    }
    double spawn = 0;
    double fork = 0;
    double floor = 0;
    for (auto _ : state) {
        spawn = std::max(spawn, longestStallMs(startThroughToolRun));
        fork = std::max(fork, longestStallMs(startThroughQProcess));
        floor = std::max(floor, longestStallMs(startNothing));
    }
    state.counters["stall_ms"] = spawn;
    state.counters["fork_baseline_ms"] = fork;
    state.counters["ratio"] = spawn / std::max(fork, 1e-9);
    state.counters["no_start_floor_ms"] = floor;
    // One frame: a longer stall is a frame the window misses.
    state.counters["goal_ms"] = 16;
}
BENCHMARK(BM_ToolStartStallOfTheGuiThread)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

// A start made on the GUI thread itself: its whole length is a stall of the window.
void BM_GuiThreadStartStall(benchmark::State& state)
{
    if (!largeHeap()) {
        state.SkipWithError("no memory for the large heap");
        return;
    }
    SystemRuntimeClock clock;
    double spawn = 0;
    double fork = 0;
    for (auto _ : state) {
        spawn = std::max(spawn, longestOfRound([&clock] { return spawnedProcessStartMs(clock); }));
        fork = std::max(fork, longestOfRound(qProcessStartMs));
    }
    state.counters["stall_ms"] = spawn;
    state.counters["fork_baseline_ms"] = fork;
    state.counters["ratio"] = spawn / std::max(fork, 1e-9);
    state.counters["goal_ms"] = 16;
}
BENCHMARK(BM_GuiThreadStartStall)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();
