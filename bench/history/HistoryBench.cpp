#include "AgentSession.h"
#include "SessionHistoryFile.h"
#include "SessionHistoryService.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QUuid>

#include <benchmark/benchmark.h>

namespace {

SessionRecord storedRecord(int number)
{
    SessionRecord record;
    record.id = QUuid::createUuid();
    record.agentName = QStringLiteral("agent-%1").arg(number % 20);
    record.projectPath = QStringLiteral("/home/user/projects/project-%1").arg(number % 7);
    record.startedAt = QDateTime::currentDateTimeUtc().addSecs(-3600 * number);
    record.endedAt = record.startedAt.addSecs(600);
    record.exitCode = 0;
    record.claudeResumeId = QUuid::createUuid().toString(QUuid::WithoutBraces);
    record.initialPrompt = QStringLiteral("Look at the failing build and tell me what broke it, step by step");
    return record;
}

AgentSession startedSession()
{
    AgentSession session;
    session.id = QUuid::createUuid();
    session.agentName = QStringLiteral("agent-0");
    session.workingDirectory = QStringLiteral("/home/user/projects/project-0");
    session.startedAt = QDateTime::currentDateTime();
    return session;
}

// What a session launch costs the GUI thread in the history, with range(0) records stored: recording
// the session's start. The file is written on the history's own worker, outside the timing; the
// figure to compare is /500 against /0.
void BM_History_RecordSessionStart(benchmark::State& state)
{
    QDir().mkpath(QFileInfo(SessionHistoryFile::path()).path());
    QList<SessionRecord> stored;
    for (int number = 0; number < state.range(0); ++number)
        stored.append(storedRecord(number));
    (void)SessionHistoryFile().save(stored);
    SessionHistoryService history;
    history.load();
    for (auto _ : state) {
        history.recordSessionStart(startedSession());
        state.PauseTiming();
        history.waitForWrites();
        history.deleteRecord(history.records().constFirst().id);
        history.waitForWrites();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_History_RecordSessionStart)->Arg(0)->Arg(500)->Unit(benchmark::kMillisecond);

// The save itself, which the history's worker does after each change: what a launch held the GUI thread
// for when the save was done in place.
void BM_History_Save(benchmark::State& state)
{
    QDir().mkpath(QFileInfo(SessionHistoryFile::path()).path());
    QList<SessionRecord> stored;
    for (int number = 0; number < SessionHistoryService::kMaximumRecords; ++number)
        stored.append(storedRecord(number));
    for (auto _ : state)
        benchmark::DoNotOptimize(SessionHistoryFile().save(stored));
}
BENCHMARK(BM_History_Save)->Unit(benchmark::kMillisecond);

// Reading a full history at start, dates included.
void BM_History_Load(benchmark::State& state)
{
    QDir().mkpath(QFileInfo(SessionHistoryFile::path()).path());
    QList<SessionRecord> stored;
    for (int number = 0; number < SessionHistoryService::kMaximumRecords; ++number)
        stored.append(storedRecord(number));
    (void)SessionHistoryFile().save(stored);
    for (auto _ : state)
        benchmark::DoNotOptimize(SessionHistoryFile().load());
}
BENCHMARK(BM_History_Load)->Unit(benchmark::kMillisecond);

}  // namespace
