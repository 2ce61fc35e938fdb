#pragma once

#include "AppState.h"
#include "AgentParseError.h"
#include "AgentProcessStatus.h"
#include "AgentRelation.h"
#include "CLIProviderType.h"
#include "CreationVariant.h"
#include "FileReadError.h"
#include "OpenFile.h"
#include "PaneID.h"
#include "ProcessManagerError.h"
#include "ProjectAgentGroup.h"
#include "ProjectSkillGroup.h"
#include "ProjectSelection.h"
#include "RelationWarning.h"
#include "SessionControlRequest.h"
#include "SessionControlResponse.h"
#include "SessionRecord.h"
#include "ShellType.h"
#include "SidebarTab.h"
#include "StandaloneSessionPlan.h"
#include "PaneState.h"
#include "SessionLauncher.h"
#include "FakePtyProcess.h"
#include "FakeSessionTerminal.h"
#include "ScreenStandIns.h"
#include "ManualRuntimeClock.h"
#include "TempHomeTest.h"

#include <QByteArray>
#include <QList>
#include <QPointer>
#include <QString>
#include <QUuid>

#include <functional>
#include <memory>
#include <vector>

// Tests of the central store on a temporary home, with the stand-in tools as the agent tools. A test
// either builds its own `AppState` on m_clock or calls startStore() for one whose sessions run in
// terminals that show nothing over stand-in children. Only the viewmodels and views tests link it (it needs the store).
class AppStateFixture : public TempHomeTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // A new store in m_state (ending the one before) whose sessions get FakeSessionTerminals, collected
    // in m_terminals, over stand-in children with process id 4242. What the home holds by then is what the store loads at start.
    AppState& startStore(AppState::CatalogueLoad catalogueLoad = AppState::CatalogueLoad::Now);

    // The fake terminal of a session of m_state; none when it has none or another kind.
    FakeSessionTerminal* terminalOf(const QUuid& sessionId) const;
    // The stand-in child that the session's terminal shows.
    FakePtyProcess* childOf(const QUuid& sessionId) const;
    // The ids of m_state's history records, in their order.
    QList<QUuid> historyIds() const;
    // Creates the folder under HOME and adds it to the stored project list, as a project opened before.
    Project registerProject(const QString& relativeFolder) const;

    // Sets a pane's fields up directly, through the store's own way of changing a pane.
    static void updatePane(AppState& state, PaneID id, const std::function<void(PaneState&)>& mutate);
    // Runs the calls the store posted to the event loop.
    static void runPostedCalls();
    // Moves m_clock on past the store's watch debounces, again and again while the event loop takes in
    // what the file system reports, until `done` holds; false when it still does not after a while.
    bool advanceUntil(const std::function<bool()>& done);
    // Brings m_state's git work to rest: the git runs started have ended and handed over their results,
    // the events the repository's watcher was sent are taken in and its debounce has run out on m_clock.
    // What could still change the git state afterwards has not started; false when the work does not end.
    bool settleGit();
    // Lets every file read (and bundled-file write) that m_state has started finish, and hands the
    // results to it.
    void finishFileReads() const;
    // The same for a store of the test's own.
    static void finishFileReads(AppState& state);
    // Lets every launch, resume and fork of m_state that waits for its memory block go ahead, and the
    // memory card's reads and writes finish, with what they bring handed to the store.
    void finishLaunches() const;
    static void finishLaunches(AppState& state);
    // Lets a store built with AppState::CatalogueLoad::InBackground read its catalogues and schedule
    // files, and hands what was read to it.
    static void finishCatalogueLoads(AppState& state);
    // The state's launchAgentSession() carried out: the new session's id, or the error.
    static SessionLauncher::LaunchResult launchNow(AppState& state, const Agent& agent, CLIProviderType provider,
                                            const std::optional<QUuid>& scheduleId = std::nullopt);
    // m_state's answer to a control request, once the files it reads (if any) have been read.
    SessionControlResponse answerRequest(const SessionControlRequest& request) const;
    // A tab in `pane` of a session that has no process, with a new session id and agent id.
    static AgentSession makeSessionTab(PaneID pane, const QString& agentName = QString());
    // An open file tab of the file at `path` holding `content`.
    static OpenFile makeOpenFile(const QString& path, const QString& content, bool hasChanges,
                                 PaneID pane = PaneID::Primary, FileKind kind = FileKind::Text);
    // The listed agent of that name; fails the test when there is none.
    static Agent listedAgent(const AppState& state, const QString& name);
    static QByteArray readBytes(const QString& path);

    // The stores' time, which the test moves; it outlives them.
    ManualRuntimeClock m_clock;
    // Where the store's sessions get their terminals; it outlives the stores.
    ScreenStandIns m_screens;
    std::unique_ptr<AppState> m_state;
    std::vector<QPointer<FakeSessionTerminal>> m_terminals;
};
