#include "AgentProcess.h"
#include "AgentProcessManager.h"
#include "AppStateFixture.h"
#include "CenterPaneArea.h"
#include "ContentView.h"
#include "L10nEnvironment.h"
#include "MainWindow.h"
#include "ManualRuntimeClock.h"
#include "QuitCoordinator.h"
#include "settings/SettingsWindow.h"
#include "SharedSettingKeys.h"

#include <QAction>
#include <QSignalSpy>
#include <QTest>

class MainWindowTest : public AppStateFixture {};

TEST_F(MainWindowTest, OpensAtItsDefaultSizeWithTheRootViewsTitle)
{
    AppState store(m_clock);
    QuitCoordinator quit(m_clock);
    MainWindow window(store, quit);
    EXPECT_EQ(window.size(), QSize(1200, 800));
    EXPECT_EQ(window.minimumSize(), QSize(900, 600));
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Brindlow"));

    AgentSession session;
    session.id = QUuid::createUuid();
    session.workingDirectory = QStringLiteral("/work/api");
    store.setActiveSessions({session});
    EXPECT_EQ(window.windowTitle(), QString::fromUtf8("api \u2014 Brindlow"));
    EXPECT_EQ(window.settingsAction()->shortcut(), QKeySequence(QStringLiteral("Ctrl+,")));
    EXPECT_EQ(window.quitAction()->shortcut(), QKeySequence(QStringLiteral("Ctrl+Shift+Q")));
}

TEST_F(MainWindowTest, ClosingTheWindowIsAQuitThatWaitsForTheSessionsToStop)
{
    AppState store(m_clock);
    const AgentSession session = makeSessionTab(PaneID::Primary);
    store.setActiveSessions({session});
    store.processManager().registerProcess(session.id, new AgentProcess(session.agentId));
    ManualRuntimeClock clock;
    QuitCoordinator quit(clock);
    QSignalSpy end(&quit, &QuitCoordinator::terminate);
    MainWindow window(store, quit);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    EXPECT_FALSE(window.close()) << "the window stays while the sessions stop";
    EXPECT_TRUE(window.isVisible());
    EXPECT_TRUE(store.activeSessions().isEmpty());
    EXPECT_TRUE(quit.isQuitting());
    EXPECT_EQ(end.count(), 0);
    clock.advance(QuitCoordinator::sessionStopTime);
    EXPECT_EQ(end.count(), 1);
}

TEST_F(MainWindowTest, ClosingTheWindowWithoutALiveSessionEndsTheAppAtOnce)
{
    AppState store(m_clock);
    store.setActiveSessions({makeSessionTab(PaneID::Primary)});
    ManualRuntimeClock clock;
    QuitCoordinator quit(clock);
    QSignalSpy end(&quit, &QuitCoordinator::terminate);
    MainWindow window(store, quit);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    EXPECT_TRUE(window.close());
    EXPECT_TRUE(store.activeSessions().isEmpty());
    EXPECT_EQ(end.count(), 1);
}

TEST_F(MainWindowTest, TheMainWindowSpeaksTheChosenLanguageAndTheSettingsWindowEnglish)
{
    Settings::shared().setValue(SharedSettingKeys::appLanguage, QStringLiteral("ja"));
    AppState store(m_clock);
    QuitCoordinator quit(m_clock);
    MainWindow window(store, quit);
    SettingsWindow settings;
    QSignalSpy requested(&window, &MainWindow::settingsRequested);

    EXPECT_EQ(L10nEnvironment::of(window.contentView()->centerArea()).lang, AppLanguage::Ja);
    EXPECT_EQ(L10nEnvironment::of(settings.content()).lang, AppLanguage::En);
    EXPECT_EQ(settings.size(), QSize(480, 320));

    Settings::shared().setValue(SharedSettingKeys::appLanguage, QStringLiteral("JA"));
    EXPECT_EQ(L10nEnvironment::of(window.contentView()->centerArea()).lang, AppLanguage::En);

    window.settingsAction()->trigger();
    EXPECT_EQ(requested.count(), 1);
}
