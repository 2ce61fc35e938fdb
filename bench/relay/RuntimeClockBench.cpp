#include "SystemRuntimeClock.h"

#include <benchmark/benchmark.h>

namespace {

// The wall-clock date, as stored with a session's start and end.
void BM_RuntimeClock_Now(benchmark::State& state)
{
    const SystemRuntimeClock clock;
    for (auto _ : state)
        benchmark::DoNotOptimize(clock.now());
}

// The monotonic time, as stamped with every chunk of a session's output.
void BM_RuntimeClock_MonotonicNow(benchmark::State& state)
{
    const SystemRuntimeClock clock;
    for (auto _ : state)
        benchmark::DoNotOptimize(clock.monotonicNow());
}

}  // namespace

BENCHMARK(BM_RuntimeClock_Now);
BENCHMARK(BM_RuntimeClock_MonotonicNow);
