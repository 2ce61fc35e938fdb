/*
 * Starts a chat from an agent definition on disk and follows the resulting tab until it is closed.
 * The definition is written before the store starts, and the agent is then looked up in the
 * store's list and launched. The new session's id leads to its chat manager, whose configuration
 * has to mirror the definition's fields. The test then flips the manager's processing flag to
 * watch the session status and closes the tab to see the manager destroyed.
 */
#include "AppState.h"
#include "ChatSessionManager.h"
#include "PanesState.h"
#include "SessionTabsState.h"
#include "AppStateFixture.h"
#include "SessionActions.h"
#include "SessionLauncher.h"

#include <QCoreApplication>
#include <QPointer>

class AppStateChatTest : public AppStateFixture {};

TEST_F(AppStateChatTest, OpeningAnAgentAsAChatShowsAChatTabWithItsOwnManager)
{
    writeHomeFile(QStringLiteral(".claude/agents/reviewer.md"),
                  "---\nname: reviewer\ndescription: Reviews\nmodel: sonnet\npermissionMode: plan\n---\nReview.\n");
    AppState& state = startStore();
    const Agent reviewer = listedAgent(state, QStringLiteral("reviewer"));

    state.launcher().startAgentChat(reviewer);
    finishLaunches();
    ASSERT_EQ(state.sessionTabs().activeSessions().size(), 1);
    const AgentSession session = state.sessionTabs().activeSessions().first();
    EXPECT_EQ(session.displayMode, SessionDisplayMode::Chat);
    EXPECT_EQ(session.agentId, reviewer.id);
    EXPECT_EQ(state.panes().pane(PaneID::Primary).selectedSessionId, session.id);
    EXPECT_EQ(state.panes().pane(PaneID::Primary).centerPane, CenterPane::Terminal);
    ChatSessionManager* chat = state.sessionTabs().chatManagers().value(session.id);
    ASSERT_NE(chat, nullptr);
    EXPECT_EQ(chat->config().agentName, QStringLiteral("reviewer"));
    EXPECT_EQ(chat->config().model, AgentModel::sonnet());
    EXPECT_EQ(chat->config().permissionMode, PermissionMode::Plan);
    EXPECT_TRUE(chat->messages().isEmpty()) << "nothing runs before the first message";
    EXPECT_EQ(state.sessionActions().sessionStatus(session), AgentProcessStatus::waitingForInput());
    EXPECT_TRUE(historyIds().isEmpty()) << "a chat leaves no terminal session to resume";

    // The status follows the manager, not the session value: the same `session` copy gives
    // waitingForInput() before this call and running() after it.
    chat->setIsProcessing(true);
    EXPECT_EQ(state.sessionActions().sessionStatus(session), AgentProcessStatus::running());
    chat->setIsProcessing(false);

    QPointer<ChatSessionManager> kept(chat);
    state.sessionActions().closeTab(session.id);
    EXPECT_TRUE(state.sessionTabs().activeSessions().isEmpty());
    EXPECT_FALSE(state.sessionTabs().chatManagers().contains(session.id));
    // A deleteLater() takes effect when its DeferredDelete event is delivered. The test body runs
    // no event loop, so those events are flushed by hand before the QPointer is read.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(kept.isNull());
}
