// How long the GUI thread is held when the user starts an agent whose memory folder holds 1,000
// memories, with and without another program holding its memory database locked (goal: 16 ms for
// each stretch the GUI thread is busy). The session's memory block is built on a worker meanwhile:
// that wait is not the GUI thread's and is reported apart as `ready_ms`. Every figure is the longest
// single stretch the GUI thread is busy without a break (milliseconds), not a sum.

#include "AgentMemory.h"
#include "AgentProcessManager.h"
#include "AppState.h"
#include "SessionTabsState.h"
#include "MemoryDatabase.h"
#include "MemoryDatabaseKey.h"
#include "MemoryDatabaseManager.h"
#include "MemoryFileText.h"
#include "MemoryState.h"
#include "Settings.h"
#include "SharedSettingKeys.h"
#include "SystemRuntimeClock.h"
#include "SessionTerminalSettings.h"
#include "terminal/IMETerminalView.h"
#include "terminal/TerminalReserve.h"
#include "window/FirstSessionWarmUp.h"
#include "StoreServices.h"
#include "Catalogues.h"
#include "SessionActions.h"
#include "SessionLauncher.h"
#include "WindowState.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QThreadPool>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>

namespace {

constexpr int kMemoryCount = 1000;

void writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        qFatal("cannot write %s", qPrintable(path));
    file.write(bytes);
}

// A user-level agent with memory on and `kMemoryCount` memories in its folder, written once.
void prepareHome()
{
    static bool prepared = false;
    if (prepared)
        return;
    prepared = true;
    Settings::shared().setValue(SharedSettingKeys::claudeBinaryPath,
                                QStringLiteral(BRINDLOW_BENCH_FIXTURES_BIN "/claude"));
    const QString home = QDir::homePath();
    writeFile(home + QStringLiteral("/.claude/agents/bench.md"),
              "---\nname: bench\ndescription: Reviews the release notes and the build scripts\n---\nReview.\n");
    const QString folder = home + QStringLiteral("/.claude/agent-memory/bench.memory");
    const QDateTime now = QDateTime::currentDateTime();
    for (int index = 0; index < kMemoryCount; ++index) {
        AgentMemory memory;
        memory.name = QStringLiteral("note %1").arg(index);
        memory.description = QStringLiteral("what was learnt in session %1 about the build").arg(index);
        memory.content = QStringLiteral("The build of module %1 needs the generated headers first; run the "
                                        "code generator, then the compiler, and keep the cache warm.")
                             .arg(index);
        memory.pinned = index % 97 == 0;
        memory.createdAt = now.addSecs(-index * 60);
        memory.updatedAt = memory.createdAt;
        writeFile(folder + QStringLiteral("/note-%1.md").arg(index), MemoryFileText::serialize(memory).toUtf8());
    }
}

// Another program's connection holding the database in an exclusive transaction while it lives.
class DatabaseLock {
public:
    explicit DatabaseLock(const QString& path)
    {
        // A write another connection has under way is waited out rather than taken for a failure.
        if (sqlite3_open(QFile::encodeName(path).constData(), &m_connection) != SQLITE_OK
            || sqlite3_busy_timeout(m_connection, 30000) != SQLITE_OK
            || sqlite3_exec(m_connection, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr) != SQLITE_OK)
            qFatal("cannot lock %s: %s", qPrintable(path), sqlite3_errmsg(m_connection));
    }
    ~DatabaseLock()
    {
        sqlite3_exec(m_connection, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(m_connection);
    }

private:
    sqlite3* m_connection = nullptr;
};

// range(0): 1 with the memory database locked by another program, 0 without. range(1): 1 for launches
// in quick succession, each before the app was idle long enough to make the next terminal ahead.
void BM_AgentLaunchHoldsTheGuiThread(benchmark::State& state)
{
    prepareHome();
    SystemRuntimeClock clock;
    std::unique_ptr<DatabaseLock> lock;
    // The launch sync of an earlier benchmark's store runs on the global pool and may outlive its store,
    // writing the database still: each benchmark starts once it has ended.
    QThreadPool::globalInstance()->waitForDone();
    if (state.range(0) == 1) {
        // The database exists with its tables, as after an earlier run, and is then locked.
        const QString path = MemoryDatabaseManager(clock).databaseFilePath(MemoryDatabaseKey::global());
        const auto opened = MemoryDatabase::open(path);
        if (!opened.ok())
            qFatal("cannot open %s: %s", qPrintable(path), qPrintable(opened.error()));
        lock = std::make_unique<DatabaseLock>(path);
    }
    // The terminals the app gives its sessions, as the app sets them up: one is made ahead while the app
    // is idle (timed apart as `spare_ms`: a turn of its own, not the launch's).
    TerminalReserve terminals(clock, [](IMETerminalView& terminal) { SessionTerminalSettings::apply(terminal); });
    AppState store(clock);
    store.services().processManager().setScreens(&terminals);
    const bool burst = state.range(1) == 1;
    double longestSpare = 0;
    const auto idle = [&terminals, &longestSpare] {
        QElapsedTimer timer;
        timer.start();
        terminals.fill();
        longestSpare = std::max(longestSpare, timer.nsecsElapsed() / 1e6);
    };
    // The app's first idle turns after start make the first one and pay for what a process loads once,
    // a step a turn: the longest step is `warm_up_step_ms`.
    double longestWarmUpStep = 0;
    for (const auto& step : FirstSessionWarmUp::steps(terminals)) {
        QElapsedTimer timer;
        timer.start();
        step();
        longestWarmUpStep = std::max(longestWarmUpStep, timer.nsecsElapsed() / 1e6);
    }
    const auto agent = std::find_if(store.catalogues().agents().begin(), store.catalogues().agents().end(),
                                    [](const Agent& candidate) { return candidate.name == QLatin1String("bench"); });
    if (agent == store.catalogues().agents().end()) {
        state.SkipWithError("the agent was not listed");
        return;
    }
    const Agent bench = *agent;
    double longestHold = 0;
    double longestAsk = 0;
    double longestStart = 0;
    double readyTotal = 0;
    for (auto _ : state) {
        const int tabsBefore = int(store.sessionTabs().activeSessions().size());
        QElapsedTimer timer;
        timer.start();
        store.launcher().startAgent(bench);
        const double asked = timer.nsecsElapsed() / 1e6;
        // The worker's part: not the GUI thread's.
        timer.restart();
        store.memory().waitForWork();
        readyTotal += timer.nsecsElapsed() / 1e6;
        timer.restart();
        QCoreApplication::sendPostedEvents();
        double started = timer.nsecsElapsed() / 1e6;
        // A launch that found no terminal made ahead had one made on that turn and starts on the next.
        if (store.services().processManager().isWaitingForLaunchPath()) {
            store.services().processManager().waitForLaunchPath();
            timer.restart();
            QCoreApplication::sendPostedEvents();
            started = std::max(started, timer.nsecsElapsed() / 1e6);
        }
        if (int(store.sessionTabs().activeSessions().size()) != tabsBefore + 1) {
            const std::string why = store.window().errorMessage().value_or(QStringLiteral("no tab")).toStdString();
            state.SkipWithError(("the session did not start: " + why).c_str());
            return;
        }
        longestAsk = std::max(longestAsk, asked);
        longestStart = std::max(longestStart, started);
        const double hold = std::max(asked, started);
        longestHold = std::max(longestHold, hold);
        state.SetIterationTime(hold / 1e3);
        state.PauseTiming();
        store.sessionActions().closeTab(store.sessionTabs().activeSessions().last().id);
        QCoreApplication::processEvents();
        // A person's next click comes after the app has been idle a while; a burst's does not.
        if (!burst)
            idle();
        state.ResumeTiming();
    }
    state.counters["longest_hold_ms"] = longestHold;
    // The click itself (the memory block is only asked for), and the session's start once it is ready
    // (terminal, child, history), each at its longest.
    state.counters["ask_ms"] = longestAsk;
    state.counters["start_ms"] = longestStart;
    state.counters["ready_ms"] = readyTotal / double(state.iterations());
    // The idle turn that makes the next session's terminal ahead of time, at its longest.
    state.counters["spare_ms"] = longestSpare;
    state.counters["warm_up_step_ms"] = longestWarmUpStep;
}
BENCHMARK(BM_AgentLaunchHoldsTheGuiThread)
    ->ArgNames({"locked", "burst"})
    ->Args({0, 0})
    ->Args({1, 0})
    ->Args({0, 1})
    ->Iterations(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
