#include "BenchOutput.h"
#include "terminal/KeyboardProtocolFlags.h"

#include <benchmark/benchmark.h>

namespace {

// The scan every chunk of a session's output goes through, on the two kinds of output tools print.
void feedChunks(benchmark::State& state, const QByteArray& chunk)
{
    KeyboardProtocolFlags flags;
    for (auto _ : state) {
        flags.feed(chunk);
        benchmark::DoNotOptimize(flags.flags());
    }
    state.SetBytesProcessed(state.iterations() * chunk.size());
}

void BM_KeyboardProtocolFlags_PlainText(benchmark::State& state)
{
    feedChunks(state, BenchOutput::plainText(64 * 1024));
}

void BM_KeyboardProtocolFlags_StyledText(benchmark::State& state)
{
    feedChunks(state, BenchOutput::styledText(64 * 1024));
}

}  // namespace

BENCHMARK(BM_KeyboardProtocolFlags_PlainText);
BENCHMARK(BM_KeyboardProtocolFlags_StyledText);
