// How long the window's content takes from construction to its first paint, against an empty
// QMainWindow shown the same way in the same run (goal: 1.2x), on an empty home. The store is loaded
// once beforehand: what is timed is what the views build and paint before the window is on screen.

#include "AppState.h"
#include "window/ContentView.h"
#include "SystemRuntimeClock.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMainWindow>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

namespace {

// Milliseconds from making `window` to its first paint having been done.
template <typename Make>
double showOnce(Make make)
{
    QElapsedTimer timer;
    timer.start();
    std::unique_ptr<QMainWindow> window = make();
    window->resize(1400, 900);
    window->show();
    QCoreApplication::processEvents();
    window->grab();
    const double elapsed = timer.nsecsElapsed() / 1e6;
    window.reset();
    QCoreApplication::processEvents();
    return elapsed;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void BM_Startup_ContentViewAgainstEmptyWindow(benchmark::State& state)
{
    SystemRuntimeClock clock;
    AppState store(clock);
    std::vector<double> content;
    std::vector<double> empty;
    for (auto _ : state) {
        // Alternated, so that both meet the same load.
        empty.push_back(showOnce([] { return std::make_unique<QMainWindow>(); }));
        content.push_back(showOnce([&store] {
            auto window = std::make_unique<QMainWindow>();
            window->setCentralWidget(new ContentView(store));
            return window;
        }));
        state.SetIterationTime(content.back() / 1e3);
    }
    // The first one also pays for what the process loads once (fonts, icons).
    state.counters["first_window_ms"] = content.front();
    state.counters["window_ms"] = median(content);
    state.counters["empty_window_ms"] = median(empty);
    state.counters["ratio"] = median(content) / median(empty);
}
BENCHMARK(BM_Startup_ContentViewAgainstEmptyWindow)->Iterations(9)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
