/*
 * Checks the records SessionTabsState keeps about session tabs: waiting prompts and chat
 * controllers looked up by session id, open tabs searched by id, and a sort switch. Prompts,
 * controllers and the switch signal a real change, while taking or removing an entry that is
 * absent stays silent.
 */
#include "ChatSessionManager.h"
#include "ManualRuntimeClock.h"
#include "SessionTabsState.h"
#include "QtPrinters.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

TEST(SessionTabsStateTest, AHandoffPromptIsHandedOutOnce)
{
    SessionTabsState tabs;
    QSignalSpy changed(&tabs, &SessionTabsState::pendingHandoffPromptsChanged);
    const QUuid session = QUuid::createUuid();

    tabs.addHandoffPrompt(session, QStringLiteral("carry on"));
    EXPECT_EQ(tabs.pendingHandoffPrompts().value(session), QStringLiteral("carry on"));
    // Taking a prompt also removes it, so the same call finds nothing the second time. The two
    // signals counted below are the adding and this first take.
    EXPECT_EQ(tabs.takeHandoffPrompt(session), std::optional<QString>(QStringLiteral("carry on")));
    EXPECT_EQ(tabs.takeHandoffPrompt(session), std::nullopt);
    EXPECT_EQ(tabs.takeHandoffPrompt(QUuid::createUuid()), std::nullopt);

    EXPECT_TRUE(tabs.pendingHandoffPrompts().isEmpty());
    EXPECT_EQ(changed.count(), 2) << "a prompt that was not waiting changes nothing";
}

TEST(SessionTabsStateTest, AChatControllerIsForgottenWithoutBeingDisposedOf)
{
    ManualRuntimeClock clock;
    QObject owner;
    SessionTabsState tabs;
    QSignalSpy changed(&tabs, &SessionTabsState::chatManagersChanged);
    const QUuid session = QUuid::createUuid();
    // The parent deletes the controller when it goes out of scope. Since owner is declared before
    // tabs and after clock, tabs is destroyed before the controller, and the clock outlives it.
    auto* chat = new ChatSessionManager(clock, ChatSessionManager::Config {}, &owner);

    tabs.addChatManager(session, chat);
    EXPECT_EQ(tabs.chatManagers().value(session), chat);
    tabs.removeChatManager(session);
    // Finds nothing to remove, so the count stays at 2: one for adding, one for the first removal.
    tabs.removeChatManager(session);

    EXPECT_TRUE(tabs.chatManagers().isEmpty());
    EXPECT_EQ(changed.count(), 2);
    EXPECT_EQ(chat->parent(), &owner) << "its owner disposes of it";
}

TEST(SessionTabsStateTest, ATabIsFoundWithItsPaneByItsId)
{
    SessionTabsState tabs;
    AgentSession left;
    left.id = QUuid::createUuid();
    AgentSession right;
    right.id = QUuid::createUuid();
    right.paneId = PaneID::Secondary;
    tabs.setActiveSessions({left, right});

    EXPECT_EQ(tabs.paneOwningSession(right.id), PaneID::Secondary);
    EXPECT_EQ(tabs.openTab(left.id)->id, left.id);
    // An id without a tab gives an empty result, not a default pane.
    EXPECT_EQ(tabs.paneOwningSession(QUuid::createUuid()), std::nullopt);
    EXPECT_FALSE(tabs.openTab(QUuid::createUuid()).has_value());
}

TEST(SessionTabsStateTest, TheSortSwitchTurnsSortingOnAndOffAgain)
{
    SessionTabsState tabs;
    QSignalSpy changed(&tabs, &SessionTabsState::isTabSortEnabledChanged);

    // Sorting starts off, so the first toggle turns it on.
    tabs.toggleTabSort();
    EXPECT_TRUE(tabs.isTabSortEnabled());
    tabs.toggleTabSort();
    EXPECT_FALSE(tabs.isTabSortEnabled());
    EXPECT_EQ(changed.count(), 2);
}
