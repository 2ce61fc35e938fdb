#include "AppState.h"
#include "AgentSchedule.h"
#include "ScheduleState.h"
#include "SystemRuntimeClock.h"
#include "schedules/ScheduleEditorView.h"
#include "schedules/SchedulesTabView.h"
#include "sidebar/SidebarState.h"
#include "Navigation.h"

#include <QCoreApplication>
#include <QPlainTextEdit>

#include <benchmark/benchmark.h>

#include "../EventLoopTurns.h"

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
            store.schedules().addSchedule(scheduleNumber(number));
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
        SchedulesTabView tab(store.schedules(), store.catalogues(), store.scope(), store.navigation(), store.clock(), sidebar);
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
        auto* tab = new SchedulesTabView(store.schedules(), store.catalogues(), store.scope(), store.navigation(),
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

// One keystroke in the schedule editor's instructions with 20 schedules stored: the edit, its write to
// the schedules file and what the views do for it.
void BM_ScheduleEditor_Keystroke(benchmark::State& state)
{
    SystemRuntimeClock clock;
    AppState store(clock);
    for (int number = 0; number < 20; ++number)
        store.schedules().addSchedule(scheduleNumber(number));
    SidebarState sidebar(store.clock(), store.sessionActions());
    SchedulesTabView tab(store.schedules(), store.catalogues(), store.scope(), store.navigation(), store.clock(), sidebar);
    tab.show();
    store.navigation().showScheduleEditor(store.schedules().schedules().first());
    ScheduleEditorView editor(store.panes(), store.schedules(), store.catalogues(), store.scope());
    editor.resize(900, 700);
    editor.show();
    settle();
    for (auto _ : state) {
        editor.promptEditor()->insertPlainText(QStringLiteral("x"));
        settle();
    }
}
BENCHMARK(BM_ScheduleEditor_Keystroke)->Unit(benchmark::kMillisecond);

}  // namespace
