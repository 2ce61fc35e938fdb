/*
 * Builds an AppState over fake terminals and child processes, and brings its asynchronous work to
 * rest so that tests can check results without timing of their own. The finish functions share one
 * pattern: wait for the work on other threads, then run the calls it posted to the event loop,
 * because only those calls hand the results to the store. Time-dependent work is moved on through
 * m_clock instead, which advanceUntil() and settleGit() step forward. The functions without an
 * AppState parameter work on m_state, so startStore() has to come first.
 */
#include "AppStateFixture.h"
#include "DefinitionEditing.h"
#include "PanesState.h"

#include "AgentProcessManager.h"
#include "FileWatcherService.h"
#include "GitState.h"
#include "JsonDate.h"
#include "LoginShellPath.h"
#include "MemoryDatabase.h"
#include "MemoryState.h"
#include "OpenFileReader.h"
#include "PaneUpdates.h"
#include "ProjectListFile.h"
#include "SessionHistoryService.h"
#include "Settings.h"
#include "SharedSettingKeys.h"
#include "ScheduleManager.h"
#include "StoreServices.h"
#include "Catalogues.h"
#include "SessionLauncher.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFutureWatcher>
#include <QTest>

void AppStateFixture::SetUp()
{
    TempHomeTest::SetUp();
    Settings::shared().setValue(SharedSettingKeys::claudeBinaryPath, fixturesBinDirectory() + QStringLiteral("/claude"));
    Settings::shared().setValue(SharedSettingKeys::codexBinaryPath, fixturesBinDirectory() + QStringLiteral("/codex"));
    // Launches wait for the login shell's PATH off the GUI thread; known once, they start at once, as
    // the tests expect.
    (void)LoginShellPath::shared().value();
}

void AppStateFixture::TearDown()
{
    // The store ends while the temporary home it works on is still in place.
    m_state.reset();
    // A quit in the test gave up the memory databases' lock waits; the next test waits again.
    MemoryDatabase::setLockWaitsAbandoned(false);
    TempHomeTest::TearDown();
}

AppState& AppStateFixture::startStore(AppState::CatalogueLoad catalogueLoad)
{
    // Assigning the new store directly would build it before the old one is destroyed; the reset
    // keeps two stores from working on the same home at once.
    m_state.reset();
    m_state = std::make_unique<AppState>(m_clock, nullptr, catalogueLoad);
    m_state->services().processManager().setScreens(&m_screens);
    m_screens.make = [this] {
        auto* terminal = new FakeSessionTerminal;
        // The fixture keeps only a QPointer, which turns null when the terminal is destroyed.
        // Entries from an earlier store stay in the list, so an index counts from the start of the
        // test.
        m_terminals.push_back(terminal);
        return terminal;
    };
    m_state->services().processManager().ptyFactory = [this]() -> std::unique_ptr<PtyProcess> {
        auto child = std::make_unique<FakePtyProcess>(m_clock);
        child->pid = 4242;
        return child;
    };
    return *m_state;
}

FakeSessionTerminal* AppStateFixture::terminalOf(const QUuid& sessionId) const
{
    return dynamic_cast<FakeSessionTerminal*>(m_state->services().processManager().terminalView(sessionId));
}

FakePtyProcess* AppStateFixture::childOf(const QUuid& sessionId) const
{
    const FakeSessionTerminal* terminal = terminalOf(sessionId);
    return terminal ? terminal->child() : nullptr;
}

QList<QUuid> AppStateFixture::historyIds() const
{
    QList<QUuid> ids;
    for (const SessionRecord& record : m_state->sessionHistoryService().records())
        ids.append(record.id);
    return ids;
}

Project AppStateFixture::registerProject(const QString& relativeFolder) const
{
    const QString folder = makeHomeFolder(relativeFolder);
    // The fixed date gives every registered project the same time, whenever the test runs.
    Project project {QUuid::createUuid(), QDir(folder).dirName(), Project::directoryUrl(folder),
                     JsonDate::fromReferenceSeconds(700000000)};
    QList<Project> projects = ProjectListFile().load().projects;
    // Appending to the loaded list keeps the projects registered before. A store reads the list at
    // its start, so register projects before startStore().
    projects.append(project);
    EXPECT_FALSE(ProjectListFile().save(projects).failure().has_value());
    return project;
}

void AppStateFixture::updatePane(AppState& state, PaneID id, const std::function<void(PaneState&)>& mutate)
{
    PaneUpdates::apply(state.panes(), id, mutate);
}

void AppStateFixture::finishFileReads() const
{
    finishFileReads(*m_state);
}

void AppStateFixture::finishFileReads(AppState& state)
{
    // The waits come before the posted calls: run the other way round, a read that ends during the
    // wait would leave its result undelivered.
    state.services().openFileReader().waitForReads();
    state.editing().waitForBundledSkillFiles();
    runPostedCalls();
}

void AppStateFixture::finishLaunches() const
{
    finishLaunches(*m_state);
}

void AppStateFixture::finishLaunches(AppState& state)
{
    // A finished piece of work may start another (a card reload after a write); each round ends one.
    for (int round = 0; round < 100; ++round) {
        // Example: a card write ends in the first round, its posted result starts a reload,
        // isBusy() is true again and the second round waits for that reload. The limit of 100
        // rounds turns work that keeps starting more work into a test failure instead of a hang.
        state.memory().waitForWork();
        state.services().processManager().waitForLaunchPath();
        runPostedCalls();
        if (!state.memory().isBusy() && !state.services().processManager().isWaitingForLaunchPath())
            return;
    }
    ADD_FAILURE() << "the memory work did not come to an end";
}

void AppStateFixture::finishCatalogueLoads(AppState& state)
{
    state.catalogues().waitForCatalogueLoads();
    // Hands the loaded lists to the store before finishLooks() below, since the folders to watch
    // come from those lists.
    runPostedCalls();
    // The schedule files, read on their writer's worker beside the catalogues.
    state.services().scheduleManager().finishWrites();
    // The folders the lists brought are watched from their first look on, which runs on a worker: a file
    // written before that look is back would be part of what the watch compares against.
    state.services().fileWatcher().finishLooks();
}

SessionLauncher::LaunchResult AppStateFixture::launchNow(AppState& state, const Agent& agent, CLIProviderType provider,
                                                 const std::optional<QUuid>& scheduleId)
{
    // Stays empty until the callback runs, which tells a launch that never answered from one that
    // answered with an error. The callback holds a reference to this local, so the launch has to
    // be finished before the function returns.
    std::optional<SessionLauncher::LaunchResult> result;
    state.launcher().launchAgentSession(agent, provider, scheduleId, [&result](const SessionLauncher::LaunchResult& launched) {
        EXPECT_FALSE(result.has_value()) << "launched twice";
        result = launched;
    });
    finishLaunches(state);
    EXPECT_TRUE(result.has_value()) << "the launch did not finish";
    // A launch without an answer has already failed the test above; StartFailed only gives the
    // caller a value to go on with.
    return result.value_or(SessionLauncher::LaunchResult(ProcessManagerError {ProcessManagerError::Kind::StartFailed}));
}

SessionControlResponse AppStateFixture::answerRequest(const SessionControlRequest& request) const
{
    std::optional<SessionControlResponse> answer;
    m_state->handleSessionControlRequest(request, [&answer](const SessionControlResponse& response) {
        EXPECT_FALSE(answer.has_value()) << "answered twice";
        answer = response;
    });
    // File reads are finished first because a request may launch a session only after its files
    // have been read.
    finishFileReads();
    finishLaunches();
    EXPECT_TRUE(answer.has_value()) << "no answer once the files were read";
    return answer.value_or(SessionControlResponse::failure("<no answer>"));
}

bool AppStateFixture::advanceUntil(const std::function<bool()>& done)
{
    // Longer than any of the store's watchers waits for a burst of changes to end.
    constexpr int kPastWatchDebounceMs = 1000;
    // The condition is tested before the clock moves, so m_clock stays put when it already holds.
    // Otherwise each poll adds 1000 ms to m_clock, while the limit of 10000 ms is real time; a
    // test should not count on an exact clock reading afterwards.
    return QTest::qWaitFor(
        [&] {
            if (done())
                return true;
            m_clock.advance(kPastWatchDebounceMs);
            return done();
        },
        10000);
}

bool AppStateFixture::settleGit()
{
    // A run counts as ended when its QFutureWatcher is gone from the git state's children, so this
    // relies on those watchers being parented there.
    const auto gitWorkEnded = [&] { return m_state->git().findChildren<QFutureWatcherBase*>().isEmpty(); };
    FileWatcherService& watcher = m_state->services().gitHeadWatcher();
    // A change git made was queued by the kernel before git ended, so one pass of the event loop takes it in.
    for (int round = 0; round < 3; ++round) {
        if (!QTest::qWaitFor(gitWorkEnded, 10000))
            return false;
        runPostedCalls();
        // One millisecond past the debounce makes the pending call due: a debounce of 300 advances
        // the clock by 301. That call may start git again, which the next round waits for.
        if (watcher.isCallPending())
            m_clock.advance(int(watcher.debounce().count()) + 1);
    }
    return gitWorkEnded() && !watcher.isCallPending();
}

void AppStateFixture::runPostedCalls()
{
    // Neither call waits for events still to come, so work on other threads must have ended before
    // this is called.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

AgentSession AppStateFixture::makeSessionTab(PaneID pane, const QString& agentName)
{
    AgentSession session;
    session.id = QUuid::createUuid();
    session.agentId = QUuid::createUuid();
    session.agentName = agentName;
    session.paneId = pane;
    return session;
}

OpenFile AppStateFixture::makeOpenFile(const QString& path, const QString& content, bool hasChanges, PaneID pane,
                                       FileKind kind)
{
    OpenFile file;
    file.url = QUrl::fromLocalFile(path);
    file.content = content;
    file.hasChanges = hasChanges;
    file.paneId = pane;
    file.kind = kind;
    return file;
}

Agent AppStateFixture::listedAgent(const AppState& state, const QString& name)
{
    for (const Agent& agent : state.catalogues().agents()) {
        if (agent.name == name)
            return agent;
    }
    ADD_FAILURE() << "no agent " << name.toStdString();
    return Agent();
}

QByteArray AppStateFixture::readBytes(const QString& path)
{
    QFile file(path);
    // A file that cannot be opened gives the same empty result as an empty file.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
