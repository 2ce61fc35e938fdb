#include "AgentProcess.h"
#include "AgentProcessManager.h"
#include "AppState.h"
#include "PanesState.h"
#include "SessionTabsState.h"
#include "FileTabsState.h"
#include "SystemRuntimeClock.h"
#include "panes/PaneTabStrip.h"
#include "StoreServices.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

namespace {

AgentSession agentTab(int number)
{
    AgentSession session;
    session.id = QUuid::createUuid();
    session.agentId = QUuid::createUuid();
    session.agentName = QStringLiteral("agent %1").arg(number);
    session.paneId = PaneID::Primary;
    return session;
}

AgentSession shellTab(int number)
{
    AgentSession session = agentTab(number);
    session.agentName = QStringLiteral("zsh");
    session.shellType = ShellType::Zsh;
    return session;
}

OpenFile fileTab(const QString& path)
{
    OpenFile file;
    file.url = QUrl::fromLocalFile(path);
    file.paneId = PaneID::Primary;
    return file;
}

// Layouts and repaints the change asked for, as the event loop would run them next.
void settle()
{
    QCoreApplication::sendPostedEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// A pane's strip showing range(0) - 1 session tabs (agent tools and shells taking turns), an open file
// and the settings tab gets one more session, as a started session arrives: its tab joins the list,
// its process is registered, it becomes the pane's selected tab and its terminal is shown. Timed: the
// store's changes with everything the strip does for them, up to its layout and paint.
void BM_TabStrip_AddSession(benchmark::State& state)
{
    SystemRuntimeClock clock;
    AppState store(clock);
    PaneTabStrip strip({store.sessionTabs(), store.sessionProcesses(), store.fileTabs(), store.panes(), store.navigation(),
                        store.sessionActions(), store.launcher(), store.files()},
                       PaneID::Primary);
    strip.resize(1600, strip.height());
    strip.show();
    QList<AgentSession> existing;
    for (int number = 1; number < state.range(0); ++number)
        existing << (number % 2 ? agentTab(number) : shellTab(number));
    store.sessionTabs().setActiveSessions(existing);
    store.fileTabs().setOpenFiles({fileTab(QStringLiteral("/tmp/notes.md"))});
    store.panes().setSettingsTabOpen(true);
    if (!existing.isEmpty())
        store.panes().setSelectedSessionId(existing.last().id);
    settle();

    for (auto _ : state) {
        const AgentSession added = agentTab(int(state.range(0)));
        store.sessionTabs().setActiveSessions(QList<AgentSession>(existing) << added);
        store.services().processManager().registerProcess(added.id, new AgentProcess(added.agentId));
        store.panes().setSelectedSessionId(added.id);
        store.panes().setCenterPane(CenterPane::Terminal);
        settle();

        state.PauseTiming();
        store.services().processManager().removeProcess(added.id);
        store.sessionTabs().setActiveSessions(existing);
        store.panes().setSelectedSessionId(existing.isEmpty() ? std::nullopt : std::optional<QUuid>(existing.last().id));
        settle();
        state.ResumeTiming();
    }
}

}  // namespace

BENCHMARK(BM_TabStrip_AddSession)->Arg(2)->Arg(20)->Unit(benchmark::kMicrosecond)->MinTime(1);
