#include "CLIPathResolver.h"
#include "CloudTriggerPanes.h"
#include "CloudTriggerReply.h"
#include "CloudTriggerService.h"
#include "CloudTriggerState.h"
#include "cloud/CloudTriggerSection.h"

#include <QCoreApplication>
#include <QScrollArea>
#include <QJsonDocument>
#include <QJsonObject>

#include <benchmark/benchmark.h>

#include "../EventLoopTurns.h"

#include <chrono>

namespace {

// What `claude -p --output-format json` prints for a list of `count` real-shaped triggers.
QByteArray listReply(int count)
{
    QStringList triggers;
    for (int index = 0; index < count; ++index) {
        triggers << QStringLiteral(R"({"id": "trig_%1", "name": "Scheduled run %1", "cron_expression": "0 9 * * 1-5",
            "enabled": %2, "persist_session": false, "job_config": {"ccr": {"environment_id": "env_%1",
            "session_context": {"model": "claude-sonnet-4-6", "allowed_tools": ["Bash", "Read", "Write", "Edit", "Glob",
            "Grep", "WebFetch", "WebSearch"]}, "events": [{"data": {"uuid": "9b1deb4d-3b7d-4bad-9bdd-2b0d7b3dcb6d",
            "session_id": "", "type": "user", "message": {"content": "Summarise the open issues of project %1 and post a
            short digest.", "role": "user"}}}]}}, "mcp_connections": [{"name": "tracker", "url": "https://mcp.example/t"}],
            "created_at": "2025-06-01T09:00:00.000Z", "updated_at": "2025-06-02T09:00:00.000Z",
            "next_run_at": "2025-06-03T09:00:00.000Z", "creator": {"id": "u1", "name": "Ada", "email": "ada@example.com"}})")
                        .arg(index)
                        .arg(index % 3 ? QStringLiteral("true") : QStringLiteral("false"));
    }
    const QString result = QStringLiteral("{\"data\": [") + triggers.join(QLatin1Char(',')) + QStringLiteral("]}");
    return QJsonDocument(QJsonObject {{QStringLiteral("type"), QStringLiteral("result")},
                                      {QStringLiteral("result"), result}})
        .toJson(QJsonDocument::Compact);
}

QList<CloudTrigger> decode(const QByteArray& output)
{
    return *CloudTriggerReply::triggerList(CloudTriggerReply::resultText(output).value());
}

class NoPanes : public CloudTriggerPanes {
public:
    PaneID activePaneId() const override { return PaneID::Primary; }
    std::optional<CloudTrigger> paneTrigger(PaneID) const override { return std::nullopt; }
    void setPaneTrigger(PaneID, const std::optional<CloudTrigger>&) override {}
    void showTrigger(const CloudTrigger&) override {}
};

// The whole reply of a 1,000-trigger list read into records, as the worker does it (goal: 50 ms).
void BM_DecodeThousandTriggerReply(benchmark::State& state)
{
    const QByteArray output = listReply(1000);
    for (auto _ : state) {
        QList<CloudTrigger> triggers = decode(output);
        benchmark::DoNotOptimize(triggers);
    }
}
BENCHMARK(BM_DecodeThousandTriggerReply)->Unit(benchmark::kMillisecond);

// What a fetch does on the GUI thread: start it, then take its list into the state, with the
// Schedules tab's cloud section showing the rows (goal: 16 ms). The list alternates between two
// versions so that every take is a change.
void BM_FetchOnTheGuiThread(benchmark::State& state)
{
    const int count = int(state.range(0));
    QList<CloudTrigger> first = decode(listReply(count));
    QList<CloudTrigger> second = first;
    for (CloudTrigger& trigger : second)
        trigger.enabled = !trigger.enabled;
    CLIPathResolver resolver;
    CloudTriggerService service(resolver);
    NoPanes panes;
    CloudTriggerState triggers(service, panes);
    CloudTriggerSection section(triggers);
    section.resize(280, 600);
    section.show();
    bool flip = false;
    for (auto _ : state) {
        triggers.setIsLoading(true);
        triggers.setTriggers(flip ? first : second);
        triggers.setIsLoading(false);
        triggers.setHasFetched(true);
        QCoreApplication::sendPostedEvents();
        flip = !flip;
    }
}
BENCHMARK(BM_FetchOnTheGuiThread)->Arg(20)->Arg(1000)->Unit(benchmark::kMillisecond);

// The longest hold of the GUI thread while a first fetch of range(0) triggers fills the cloud section,
// shown in a page that scrolls as the Schedules tab's does: each turn of the event loop is timed on its
// own (goal: one frame, 16 ms, whatever the count).
void BM_FirstFillLongestTurn(benchmark::State& state)
{
    const QList<CloudTrigger> listed = decode(listReply(int(state.range(0))));
    CLIPathResolver resolver;
    CloudTriggerService service(resolver);
    NoPanes panes;
    for (auto _ : state) {
        CloudTriggerState triggers(service, panes);
        QScrollArea page;
        page.setWidgetResizable(true);
        auto* section = new CloudTriggerSection(triggers);
        page.setWidget(section);
        page.resize(280, 600);
        page.show();
        QCoreApplication::processEvents();
        const auto started = std::chrono::steady_clock::now();
        triggers.setTriggers(listed);
        triggers.setHasFetched(true);
        const std::chrono::nanoseconds longest = longestTurnUntilIdle(started);
        state.SetIterationTime(std::chrono::duration<double>(longest).count());
    }
}
BENCHMARK(BM_FirstFillLongestTurn)->Arg(2000)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
