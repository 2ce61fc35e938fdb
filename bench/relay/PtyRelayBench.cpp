/*
 * Measures how fast a child's output arrives through PtyProcess. Each iteration starts a fresh
 * writer process, counts the bytes its signal delivers, and runs the event loop until the child
 * has finished. The throughput and the mean chunk size are worked out from the totals after the
 * loop.
 */
#include "BenchOutput.h"
#include "PtyProcess.h"
#include "SystemRuntimeClock.h"

#include <benchmark/benchmark.h>

namespace {

constexpr qint64 kBytes = 16 * 1024 * 1024;

// A child's output read off its pseudo-terminal, with nothing done to it: the floor of every relay.
void BM_PtyProcess_Read(benchmark::State& state)
{
    SystemRuntimeClock clock;
    qint64 chunks = 0;
    for (auto _ : state) {
        PtyProcess process(clock);
        qint64 received = 0;
        bool finished = false;
        // Connected before the start so that no early chunk goes uncounted. The byte count
        // restarts with each iteration, while the chunk count runs on for the average.
        QObject::connect(&process, &PtyProcess::outputReceived, [&](const QByteArray& chunk) {
            received += chunk.size();
            ++chunks;
        });
        QObject::connect(&process, &PtyProcess::finished, [&] { finished = true; });
        PtyProcess::Launch launch;
        launch.program = BenchOutput::writerProgram();
        launch.arguments = BenchOutput::writerArguments(kBytes);
        if (const Result<void> started = process.start(launch); !started.ok()) {
            state.SkipWithError(qPrintable(started.error()));
            return;
        }
        // Finishing is not enough: fewer bytes than the writer was asked for also fails the run.
        // More are accepted, since a terminal may expand line ends.
        if (!BenchOutput::runUntil([&] { return finished; }) || received < kBytes) {
            state.SkipWithError("the writer's output did not all arrive");
            return;
        }
    }
    state.SetBytesProcessed(state.iterations() * kBytes);
    // 16 MiB arriving in 4096 chunks would give 4096 bytes per chunk; the lower bound of 1 avoids
    // dividing by zero.
    state.counters["bytes_per_chunk"] = double(state.iterations() * kBytes) / double(qMax<qint64>(1, chunks));
}

}  // namespace

BENCHMARK(BM_PtyProcess_Read)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);
