#include "AppState.h"
#include "AgentSchedule.h"
#include "ScheduleManager.h"
#include "ScheduleActions.h"
#include "ScheduleReader.h"
#include "StoreServices.h"
#include "SystemRuntimeClock.h"
#include "schedules/ScheduleEditorView.h"
#include "schedules/SchedulesTabView.h"
#include "lists/SidebarState.h"
#include "Navigation.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QElapsedTimer>
#include <QPlainTextEdit>

#include <benchmark/benchmark.h>

#include "../EventLoopTurns.h"

#include <algorithm>
#include <chrono>

namespace {

void settle()
{
    QCoreApplication::sendPostedEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

AgentSchedule scheduleNumber(int number)
{
    AgentSchedule schedule;
    schedule.agentName = QStringLiteral("agent %1").arg(number);
    schedule.prompt = QStringLiteral("Prompt %1").arg(number);
    schedule.scheduleType = ScheduleType::daily(number % 24, 0);
    schedule.isEnabled = false;
    schedule.createdAt = QDateTime::currentDateTimeUtc();
    return schedule;
}

// A store holding `count` schedules, and the sidebar state the Schedules tab reads.
struct StoreWithSchedules {
    explicit StoreWithSchedules(int count)
    {
        for (int number = 0; number < count; ++number)
            store.scheduleActions().addSchedule(scheduleNumber(number));
    }
    SystemRuntimeClock clock;
    AppState store {clock};
    SidebarState sidebar {store.clock(), store.sessionActions()};
};

// The Schedules tab made and shown with range(0) schedules in the store, up to its layout and paint.
void BM_SchedulesTab_Show(benchmark::State& state)
{
    StoreWithSchedules filled(int(state.range(0)));
    AppState& store = filled.store;
    SidebarState& sidebar = filled.sidebar;
    for (auto _ : state) {
        SchedulesTabView tab(store.schedules(), store.scheduleActions(), store.catalogues(), store.scope(), store.navigation(), store.clock(), sidebar);
        tab.resize(280, 900);
        tab.show();
        settle();
        tab.grab();
    }
}
BENCHMARK(BM_SchedulesTab_Show)->Arg(200)->Unit(benchmark::kMillisecond);

// The longest hold of the GUI thread while the Schedules tab with range(0) schedules is made, shown and
// filled: each turn of the event loop is timed on its own (goal: one frame, 16 ms, whatever the count).
void BM_SchedulesTab_LongestTurn(benchmark::State& state)
{
    StoreWithSchedules filled(int(state.range(0)));
    AppState& store = filled.store;
    SidebarState& sidebar = filled.sidebar;
    for (auto _ : state) {
        // The first turn makes and shows the tab; each later one runs what it left queued.
        const auto started = std::chrono::steady_clock::now();
        auto* tab = new SchedulesTabView(store.schedules(), store.scheduleActions(), store.catalogues(), store.scope(), store.navigation(),
                                         store.clock(), sidebar);
        tab->resize(280, 900);
        tab->show();
        const std::chrono::nanoseconds longest = longestTurnUntilIdle(started);
        state.SetIterationTime(std::chrono::duration<double>(longest).count());
        delete tab;
        settle();
    }
}
BENCHMARK(BM_SchedulesTab_LongestTurn)->Arg(10000)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

// One keystroke in the schedule editor's instructions with 20 schedules stored: the edit, handing its
// write to the store's worker (the file is written there, outside the figure) and what the views do
// for it.
void BM_ScheduleEditor_Keystroke(benchmark::State& state)
{
    SystemRuntimeClock clock;
    AppState store(clock);
    for (int number = 0; number < 20; ++number)
        store.scheduleActions().addSchedule(scheduleNumber(number));
    SidebarState sidebar(store.clock(), store.sessionActions());
    SchedulesTabView tab(store.schedules(), store.scheduleActions(), store.catalogues(), store.scope(), store.navigation(), store.clock(), sidebar);
    tab.show();
    store.navigation().showScheduleEditor(store.schedules().schedules().first());
    ScheduleEditorView editor(store.panes(), store.schedules(), store.scheduleActions(), store.catalogues(), store.scope());
    editor.resize(900, 700);
    editor.show();
    settle();
    for (auto _ : state) {
        editor.promptEditor()->insertPlainText(QStringLiteral("x"));
        settle();
    }
}
BENCHMARK(BM_ScheduleEditor_Keystroke)->Unit(benchmark::kMillisecond);

// The check with range(0) enabled schedules of an agent that is not there, every one due and failing
// (the catch-up retries what failed), with the Schedules tab on screen: how long one check holds the
// GUI thread (hold_ms; goal 16 ms, a frame), against the same check over the same schedules switched
// off (baseline_ms: the walk alone). The schedules file and the history are written on the store's
// worker, outside the figures; writes_per_check counts the schedules file's writes per failing check.
// The longest hold of the GUI thread over `rounds` catch-up checks of a store started on `count`
// schedules of an agent that is not there, enabled or not, with the Schedules tab on screen; with
// `writes`, how many times the checks wrote the schedules file.
double longestCheck(int count, bool enabled, int rounds, int* writes = nullptr)
{
    QList<AgentSchedule> schedules;
    for (int number = 0; number < count; ++number) {
        AgentSchedule schedule = scheduleNumber(number);
        schedule.scheduleType = ScheduleType::interval(5);
        schedule.isEnabled = enabled;
        schedules.append(schedule);
    }
    const QString path = ScheduleManager::userSchedulesPath();
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(AgentSchedule::encodeList(schedules)) < 0)
        return -1;
    file.close();
    SystemRuntimeClock clock;
    // The store's own first check is the first failure of each, which changes its row.
    AppState store(clock);
    SidebarState sidebar(store.clock(), store.sessionActions());
    SchedulesTabView tab(store.schedules(), store.scheduleActions(), store.catalogues(), store.scope(), store.navigation(), store.clock(), sidebar);
    tab.resize(280, 900);
    tab.show();
    settle();
    store.scheduleActions().finishWrites();
    ScheduleManager& manager = store.services().scheduleManager();
    const int writesBefore = manager.fileWrites(path);
    double longest = 0;
    for (int round = 0; round < rounds; ++round) {
        QElapsedTimer hold;
        hold.start();
        manager.executeMissedSchedules();
        settle();
        longest = std::max(longest, hold.nsecsElapsed() / 1e6);
        store.scheduleActions().finishWrites();
        settle();
    }
    if (writes)
        *writes += manager.fileWrites(path) - writesBefore;
    return longest;
}

// The check with range(0) enabled schedules of an agent that is not there, every one due and failing
// (the catch-up retries what failed), with the Schedules tab on screen: how long one check holds the
// GUI thread (hold_ms; goal 16 ms, a frame), against the same check over the same schedules switched
// off (baseline_ms: the walk alone). The schedules file and the history are written on the store's
// worker, outside the figures; writes_per_check counts the schedules file's writes per failing check.
void BM_Schedules_FailingCheck(benchmark::State& state)
{
    constexpr int kRounds = 3;
    double hold = 0;
    double baseline = 0;
    int writes = 0;
    int checks = 0;
    for (auto _ : state) {
        hold = std::max(hold, longestCheck(int(state.range(0)), true, kRounds, &writes));
        baseline = std::max(baseline, longestCheck(int(state.range(0)), false, kRounds));
        checks += kRounds;
    }
    if (hold < 0 || baseline < 0)
        state.SkipWithError("the schedules file could not be written");
    state.counters["hold_ms"] = hold;
    state.counters["baseline_ms"] = baseline;
    state.counters["goal_ms"] = 16;
    state.counters["writes_per_check"] = double(writes) / std::max(checks, 1);
}
BENCHMARK(BM_Schedules_FailingCheck)->Arg(1000)->Iterations(2)->Unit(benchmark::kMillisecond);

}  // namespace
