/*
 * Runs the same 16 MiB writer through three setups, each adding to what surrounds the terminal:
 * the bare emulator widget, the session terminal on a separate pseudo-terminal, and a session
 * started by the process manager. Each iteration starts one child and runs the event loop until a
 * callback sets a flag. Throughput counts the bytes requested from the writer, so the three
 * figures can be compared directly.
 */
#include "AgentProcessManager.h"
#include "BenchOutput.h"
#include "SessionDiagnosticsLog.h"
#include "ShellCommandLine.h"
#include "SystemRuntimeClock.h"
#include "terminal/IMETerminalView.h"

#include <benchmark/benchmark.h>

#include <qtermwidget.h>

#include <memory>

namespace {

constexpr qint64 kBytes = 16 * 1024 * 1024;
// One size for all three setups, so that differences in layout and painting area do not blur the
// comparison.
constexpr QSize kTerminalSize(1000, 700);

// Shared by the benchmarks and by the terminals that ShownTerminals makes, so it has to outlive
// them all.
SystemRuntimeClock systemClock;

// The baseline: the emulator widget running the writer on its own pseudo-terminal.
void BM_Relay_BareTerminal(benchmark::State& state)
{
    for (auto _ : state) {
        // The 0 keeps the widget from starting a shell at construction; the program, arguments and
        // size are set first and startShellProgram() launches it.
        QTermWidget terminal(0);
        terminal.setHistorySize(10000);
        terminal.resize(kTerminalSize);
        terminal.show();
        bool finished = false;
        QObject::connect(&terminal, &QTermWidget::finished, [&] { finished = true; });
        terminal.setShellProgram(BenchOutput::writerProgram());
        terminal.setArgs(BenchOutput::writerArguments(kBytes));
        terminal.startShellProgram();
        if (!BenchOutput::runUntil([&] { return finished; })) {
            state.SkipWithError("the bare terminal did not finish");
            return;
        }
    }
    state.SetBytesProcessed(state.iterations() * kBytes);
}

// The session terminal alone: the child on Brindlow's own pseudo-terminal, its output relayed into
// the emulator.
void BM_Relay_SessionTerminal(benchmark::State& state)
{
    for (auto _ : state) {
        // Declared before the terminal attached to it, so it is destroyed after that terminal.
        PtyProcess pty(systemClock);
        IMETerminalView terminal(systemClock);
        terminal.attach(pty);
        terminal.setScrollbackLines(10000);
        terminal.resize(kTerminalSize);
        terminal.show();
        bool finished = false;
        terminal.onProcessTerminated = [&](std::optional<int>) { finished = true; };
        PtyProcess::Launch launch;
        launch.program = BenchOutput::writerProgram();
        launch.arguments = BenchOutput::writerArguments(kBytes);
        // Asked for after the resize and show, so the child starts with the grid of the terminal
        // on screen. Without a size, the launch keeps its default rows and columns.
        if (const std::optional<SessionTerminal::WindowSize> size = terminal.windowSize()) {
            launch.rows = size->rows;
            launch.columns = size->columns;
        }
        if (const Result<void> started = pty.start(launch); !started.ok()) {
            state.SkipWithError(qPrintable(started.error()));
            return;
        }
        if (!BenchOutput::runUntil([&] { return finished; })) {
            state.SkipWithError("the session terminal did not finish");
            return;
        }
    }
    state.SetBytesProcessed(state.iterations() * kBytes);
}

// Each session's terminal on screen at the bench's size.
class ShownTerminals : public SessionScreens {
public:
    SessionTerminal* take() override
    {
        // A new terminal for each call, made without a parent; this class keeps no pointer to it.
        auto* terminal = new IMETerminalView(systemClock);
        terminal->resize(kTerminalSize);
        terminal->show();
        return terminal;
    }
    bool fill() override { return false; }
};

// A whole session as the process manager runs it: login shell, terminal and the manager's own
// bookkeeping of the output.
void BM_Relay_ManagedSession(benchmark::State& state)
{
    // Declared before the manager, which is given its address, so that it is still there while the
    // manager is destroyed.
    ShownTerminals terminals;
    AgentProcessManager manager(systemClock, SessionDiagnosticsLog::shared());
    manager.setScreens(&terminals);
    bool finished = false;
    // Ignores which session ended, which is enough because the loop runs one session at a time.
    manager.onSessionTerminated = [&](const QUuid&, const std::optional<QString>&, const std::optional<QUuid>&) {
        finished = true;
    };
    const QString command =
        QStringLiteral("exec ") + ShellCommandLine::compose(BenchOutput::writerProgram(), BenchOutput::writerArguments(kBytes));
    for (auto _ : state) {
        // The flag outlives an iteration here, so it is cleared before the launch; left set, the
        // next wait would return at once.
        finished = false;
        const AgentProcessManager::LaunchResult launched = manager.startManual(command, std::nullopt);
        if (!launched.ok()) {
            state.SkipWithError(qPrintable(launched.error()));
            return;
        }
        if (!BenchOutput::runUntil([&] { return finished; })) {
            state.SkipWithError("the session did not finish");
            return;
        }
        // The manager serves every iteration, so the ended session is removed before the next one
        // starts. This removal is part of the measured time.
        manager.removeProcess(launched.value());
    }
    state.SetBytesProcessed(state.iterations() * kBytes);
}

}  // namespace

// Wall time is what counts in these three: the writer works in another process, whose processor
// time this process's own figure would leave out.
BENCHMARK(BM_Relay_BareTerminal)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);
BENCHMARK(BM_Relay_SessionTerminal)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);
BENCHMARK(BM_Relay_ManagedSession)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);
