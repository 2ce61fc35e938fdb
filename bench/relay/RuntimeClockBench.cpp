#include "RuntimeClock.h"

#include <benchmark/benchmark.h>

namespace {

// The wall-clock date, as stored with a session's start and end.
void BM_RuntimeClock_Now(benchmark::State& state)
{
    RuntimeClock& clock = RuntimeClock::system();
    for (auto _ : state)
        benchmark::DoNotOptimize(clock.now());
}

}  // namespace

BENCHMARK(BM_RuntimeClock_Now);
