/*
 * Exercises how a quit request is answered and when the terminate signal follows. Unsaved edits
 * are settled first: a cancelled prompt or a failed save leaves the tabs open and the coordinator
 * not quitting. Otherwise the tabs are closed, and the reply is TerminateNow with an immediate
 * signal, or TerminateLater with the signal after sessionStopTime when a session was still live.
 * The tests build an AppState, hand it to a QuitCoordinator with setStore, and count signals with
 * QSignalSpy. Where the delay matters, a ManualRuntimeClock stands in for real time.
 */
#include "AgentProcess.h"
#include "AgentProcessManager.h"
#include "AppStateFixture.h"
#include "SessionTabsState.h"
#include "FileTabsState.h"
#include "ChatSessionManager.h"
#include "ManualRuntimeClock.h"
#include "MemoryDatabase.h"
#include "MemoryExtraction.h"
#include "MemoryExtractionQueue.h"
#include "window/QuitCoordinator.h"
#include "StoreServices.h"
#include "WindowState.h"

#include <QFile>
#include <QSignalSpy>
#include <QTest>

#include <sqlite3.h>

#include <atomic>
#include <thread>

namespace {

using Reply = QuitCoordinator::Reply;
using Choice = QuitCoordinator::UnsavedChoice;

// A prompt that answers `choice` and remembers what it was shown.
struct ScriptedPrompt {
    explicit ScriptedPrompt(Choice answer) : choice(answer) {}

    Choice choice;
    int calls = 0;
    QList<UnsavedEdits::Item> shown;

    // The returned callback captures this, so the ScriptedPrompt must stay at the same address and
    // outlive the last requestQuit that may ask. The answer is read at call time, and shown keeps
    // the items of the latest call.
    QuitCoordinator::UnsavedEditsPrompt function()
    {
        return [this](const QList<UnsavedEdits::Item>& items) {
            ++calls;
            shown = items;
            return choice;
        };
    }
};

// Counts the stops of the running extraction.
struct StopCountingExtraction : MemoryExtraction {
    // Both extraction entry points do nothing, so a test sees the effect of stop alone.
    void extractFromTranscript(const QString&, const QString&, const Agent&, CLIProviderType, const AgentModel&) override {}
    void extractFromTerminalText(const QString&, const QString&, const Agent&, CLIProviderType, const AgentModel&) override
    {
    }
    void stop() override { ++stops; }

    // Atomic, so the count stays well defined if stop is called from a thread other than the one
    // reading it.
    std::atomic<int> stops {0};
};

}  // namespace

class QuitCoordinatorTest : public AppStateFixture {
protected:
    // Yields "agent 0" to "agent 2" with no process registered, so none counts as live until a
    // test registers one.
    static QList<AgentSession> threeTabs()
    {
        QList<AgentSession> tabs;
        for (int i = 0; i < 3; ++i)
            tabs.append(makeSessionTab(PaneID::Primary, QStringLiteral("agent %1").arg(i)));
        return tabs;
    }
};

TEST_F(QuitCoordinatorTest, BeforeTheWindowHasTheStoreAndWithoutTabsTheAppEndsAtOnce)
{
    // The store holds three tabs but is not passed to the first coordinator, which therefore has
    // nothing to close.
    AppState store(m_clock);
    store.sessionTabs().setActiveSessions(threeTabs());
    QuitCoordinator early(m_clock);
    QSignalSpy earlyEnd(&early, &QuitCoordinator::terminate);
    EXPECT_EQ(early.requestQuit(), Reply::TerminateNow);
    EXPECT_EQ(earlyEnd.count(), 1);
    EXPECT_EQ(store.sessionTabs().activeSessions().size(), 3) << "nothing is closed before the window has the store";
    // Once a quit has begun, a repeated request answers TerminateLater, even though the first
    // answered TerminateNow, and the signal count stays at 1.
    EXPECT_EQ(early.requestQuit(), Reply::TerminateLater);
    EXPECT_EQ(earlyEnd.count(), 1);

    store.sessionTabs().setActiveSessions({});
    QuitCoordinator quit(m_clock);
    quit.setStore(&store);
    QSignalSpy end(&quit, &QuitCoordinator::terminate);
    EXPECT_EQ(quit.requestQuit(), Reply::TerminateNow);
    EXPECT_EQ(end.count(), 1);
}

TEST_F(QuitCoordinatorTest, EveryTabIsClosedFirstAndWithALiveSessionTheAppEndsAfterTheDelay)
{
    AppState store(m_clock);
    const QList<AgentSession> tabs = threeTabs();
    store.sessionTabs().setActiveSessions(tabs);
    // Only the middle tab's child still runs.
    store.services().processManager().registerProcess(tabs.at(1).id, new AgentProcess(tabs.at(1).agentId));
    // This clock drives the coordinator's delay alone; the store runs on m_clock. The delay passes
    // only when the test advances it.
    ManualRuntimeClock clock;
    QuitCoordinator quit(clock);
    quit.setStore(&store);
    // With no unsaved edits the prompt must not be called. Had it been, its Cancel answer would
    // also have stopped the quit.
    ScriptedPrompt prompt(Choice::Cancel);
    quit.setUnsavedEditsPrompt(prompt.function());
    QSignalSpy end(&quit, &QuitCoordinator::terminate);
    auto extraction = std::make_shared<StopCountingExtraction>();
    store.services().memoryExtractionQueue().extraction = extraction;

    EXPECT_EQ(quit.requestQuit(), Reply::TerminateLater);
    EXPECT_EQ(extraction->stops.load(), 1) << "the running memory extraction's tool is stopped";
    EXPECT_TRUE(store.sessionTabs().activeSessions().isEmpty());
    EXPECT_FALSE(store.services().processManager().isRunning(tabs.at(1).id)) << "the live child was told to stop";
    EXPECT_TRUE(quit.isQuitting());
    EXPECT_EQ(prompt.calls, 0);

    // Asking again (the window closed again, a second SIGTERM) starts nothing new.
    EXPECT_EQ(quit.requestQuit(), Reply::TerminateLater);
    // Checks the exact boundary: one tick short of sessionStopTime gives no signal, and the last
    // tick gives one. It also shows that the repeated request above neither restarted the delay
    // nor added a second signal.
    clock.advance(QuitCoordinator::sessionStopTime.count() - 1);
    EXPECT_EQ(end.count(), 0);
    clock.advance(1);
    EXPECT_EQ(end.count(), 1);
}

TEST_F(QuitCoordinatorTest, TabsWithoutALiveSessionAreClosedAndTheAppEndsAtOnce)
{
    AppState store(m_clock);
    const QList<AgentSession> tabs = threeTabs();
    store.sessionTabs().setActiveSessions(tabs);
    // A process that is registered but already stopped must not count as live, or the quit would
    // wait for nothing.
    auto* stopped = new AgentProcess(tabs.at(0).agentId);
    stopped->setStatus(AgentProcessStatus::stopped(0));
    store.services().processManager().registerProcess(tabs.at(0).id, stopped);
    ManualRuntimeClock clock;
    QuitCoordinator quit(clock);
    quit.setStore(&store);
    QSignalSpy end(&quit, &QuitCoordinator::terminate);

    EXPECT_EQ(quit.requestQuit(), Reply::TerminateNow);
    EXPECT_TRUE(store.sessionTabs().activeSessions().isEmpty()) << "their history records are still finalised";
    EXPECT_EQ(end.count(), 1);
    EXPECT_EQ(clock.pendingCount(), 0) << "nothing waits for a grace period";
}

TEST_F(QuitCoordinatorTest, MemoryWorkWaitingForADatabaseAnotherProgramHoldsGivesUpWhenTheAppQuits)
{
    const QString path = home() + QStringLiteral("/memory/held/memory.db");
    // A wait far longer than the test may take: only the quit can end it.
    auto opened = MemoryDatabase::open(path, std::chrono::hours(24));
    ASSERT_TRUE(opened.ok());
    const std::unique_ptr<MemoryDatabase> database = std::move(opened).value();
    // The second connection's exclusive transaction blocks writes from the first until ROLLBACK,
    // so upsertMemory has to wait on the lock.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(path).constData(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    AgentMemory memory;
    memory.name = QStringLiteral("held");
    memory.content = QStringLiteral("written while another program holds the file");
    Result<void, MemoryDatabaseError> written;
    // Nothing orders the worker's start against the quit, so the write may begin before or after
    // requestQuit, and it must end as busy in both cases. The main thread reads the result after
    // join, which keeps the two threads from touching it at once. If the quit did not end the
    // wait, join could block for up to 24 hours.
    std::thread worker([&] { written = database->upsertMemory(memory, QStringLiteral("dev"), MemoryOwnership::Agent); });
    AppState store(m_clock);
    QuitCoordinator quit(m_clock);
    quit.setStore(&store);

    EXPECT_EQ(quit.requestQuit(), Reply::TerminateNow);
    worker.join();
    ASSERT_FALSE(written.ok());
    EXPECT_TRUE(written.reason().isBusy()) << written.error().toStdString();
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
}

TEST_F(QuitCoordinatorTest, AChatWhoseToolStillRunsIsStoppedAndWaitedFor)
{
    const QString folder = makeHomeFolder(QStringLiteral("stream"));
    setEnvironment("STANDIN_CLAUDE_STREAM", folder.toUtf8());
    writeHomeFile(QStringLiteral("stream/hang"), "");
    AppState store(m_clock);
    AgentSession tab = makeSessionTab(PaneID::Primary, QStringLiteral("chatty"));
    tab.displayMode = SessionDisplayMode::Chat;
    store.sessionTabs().setActiveSessions({tab});
    ChatSessionManager::Config config;
    config.claudePath = fixturesBinDirectory() + QStringLiteral("/claude");
    auto* chat = new ChatSessionManager(store.clock(), config, &store);
    store.sessionTabs().setChatManagers({{tab.id, chat}});
    chat->sendMessage(QStringLiteral("a long job"));
    const QString pidFile = folder + QStringLiteral("/child-pid-1");
    // The pid file shows that the child has started. The loop polls for at most 400 × 25 ms, about
    // 10 seconds, and qWait keeps the event loop running meanwhile. Quitting sooner could miss the
    // running tool that this test is about.
    for (int round = 0; round < 400 && readBytes(pidFile).isEmpty(); ++round)
        QTest::qWait(25);
    ASSERT_FALSE(readBytes(pidFile).isEmpty());
    const QPointer<ChatSessionManager> kept(chat);
    ManualRuntimeClock clock;
    QuitCoordinator quit(clock);
    quit.setStore(&store);
    QSignalSpy end(&quit, &QuitCoordinator::terminate);

    EXPECT_EQ(quit.requestQuit(), Reply::TerminateLater) << "the tool gets the time to stop";
    EXPECT_TRUE(store.sessionTabs().chatManagers().isEmpty());
    // QPointer turns null when the manager is deleted, so the check accepts either a deleted
    // manager or one that is no longer processing.
    EXPECT_FALSE(kept.isNull() ? false : kept->isProcessing());
    clock.advance(QuitCoordinator::sessionStopTime.count());
    EXPECT_EQ(end.count(), 1);
}

TEST_F(QuitCoordinatorTest, UnsavedEditsAreOfferedAndCancelKeepsEverything)
{
    const QString notes = writeHomeFile(QStringLiteral("notes.md"), "old\n");
    AppState store(m_clock);
    store.sessionTabs().setActiveSessions(threeTabs());
    store.fileTabs().setOpenFiles({makeOpenFile(notes, QStringLiteral("new\n"), true)});
    QuitCoordinator quit(m_clock);
    quit.setStore(&store);
    QSignalSpy end(&quit, &QuitCoordinator::terminate);

    EXPECT_EQ(quit.requestQuit(), Reply::Cancel) << "without a way to ask, edits are never dropped";

    ScriptedPrompt prompt(Choice::Cancel);
    quit.setUnsavedEditsPrompt(prompt.function());
    EXPECT_EQ(quit.requestQuit(), Reply::Cancel);
    EXPECT_EQ(prompt.calls, 1);
    // The prompt is given the bare file name, not the full path.
    const QList<UnsavedEdits::Item> expected {{UnsavedEdits::Item::Kind::File, QStringLiteral("notes.md")}};
    EXPECT_EQ(prompt.shown, expected);
    EXPECT_EQ(store.sessionTabs().activeSessions().size(), 3);
    EXPECT_TRUE(store.fileTabs().openFiles().first().hasChanges);
    EXPECT_EQ(readBytes(notes), QByteArray("old\n"));
    EXPECT_FALSE(quit.isQuitting());
    EXPECT_EQ(end.count(), 0);
}

TEST_F(QuitCoordinatorTest, SaveWritesTheEditsAndDiscardLeavesTheFilesBeforeTheTabsClose)
{
    const QString saved = writeHomeFile(QStringLiteral("saved.md"), "old\n");
    const QString dropped = writeHomeFile(QStringLiteral("dropped.md"), "old\n");
    // Each choice gets a fresh store and coordinator, since a finished quit cannot be repeated,
    // and a file of its own, so both results can be compared on disk after the loop.
    for (const Choice choice : {Choice::Save, Choice::Discard}) {
        const QString path = choice == Choice::Save ? saved : dropped;
        AppState store(m_clock);
        store.sessionTabs().setActiveSessions(threeTabs());
        store.fileTabs().setOpenFiles({makeOpenFile(path, QStringLiteral("new\n"), true)});
        QuitCoordinator quit(m_clock);
        quit.setStore(&store);
        ScriptedPrompt prompt(choice);
        quit.setUnsavedEditsPrompt(prompt.function());

        EXPECT_EQ(quit.requestQuit(), Reply::TerminateNow) << "no tab has a live child";
        EXPECT_TRUE(store.sessionTabs().activeSessions().isEmpty());
    }
    EXPECT_EQ(readBytes(saved), QByteArray("new\n"));
    EXPECT_EQ(readBytes(dropped), QByteArray("old\n"));
}

TEST_F(QuitCoordinatorTest, AFailedSaveCancelsTheQuitAndShowsWhy)
{
    AppState store(m_clock);
    store.sessionTabs().setActiveSessions(threeTabs());
    // The folder "removed" is never created, so writing the draft fails and the Save answer cannot
    // be carried out.
    store.fileTabs().setOpenFiles({makeOpenFile(home() + QStringLiteral("/removed/draft.md"), QStringLiteral("text\n"), true)});
    QuitCoordinator quit(m_clock);
    quit.setStore(&store);
    ScriptedPrompt prompt(Choice::Save);
    quit.setUnsavedEditsPrompt(prompt.function());

    EXPECT_EQ(quit.requestQuit(), Reply::Cancel);
    EXPECT_TRUE(store.window().errorMessage().has_value());
    EXPECT_EQ(store.sessionTabs().activeSessions().size(), 3);
    EXPECT_FALSE(quit.isQuitting());
}

TEST_F(QuitCoordinatorTest, ARequestWhileTheUserIsAskedIsCancelled)
{
    const QString notes = writeHomeFile(QStringLiteral("notes.md"), "old\n");
    AppState store(m_clock);
    store.fileTabs().setOpenFiles({makeOpenFile(notes, QStringLiteral("new\n"), true)});
    QuitCoordinator quit(m_clock);
    quit.setStore(&store);
    std::optional<Reply> nested;
    // Asks to quit again from inside the prompt, as can happen while a dialog runs its own event
    // loop. The inner request gets Cancel and does not disturb the outer one, which goes on with
    // Discard and ends the app once.
    quit.setUnsavedEditsPrompt([&](const QList<UnsavedEdits::Item>&) {
        nested = quit.requestQuit();
        return Choice::Discard;
    });
    QSignalSpy end(&quit, &QuitCoordinator::terminate);

    EXPECT_EQ(quit.requestQuit(), Reply::TerminateNow);
    // An empty optional does not equal Cancel, so this also fails if the prompt was never called.
    EXPECT_EQ(nested, Reply::Cancel);
    EXPECT_EQ(end.count(), 1);
}
