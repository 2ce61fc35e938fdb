/*
 * Builds real main and settings windows over an application state and checks what a user would
 * notice: titles, menus, shortcuts, scrolling, contrast and how the application ends. Most tests
 * make a store, then a quit coordinator, then the window that takes both, and act through the
 * window or by changing the store and the shared settings. Quitting is observed through the
 * coordinator's terminate signal, so no test has to end the process. Timing comes from clocks
 * passed in, which lets the stop delay be stepped through by hand.
 */
#include "AgentProcess.h"
#include "AgentProcessManager.h"
#include "alerts/AlertBox.h"
#include "AppStateFixture.h"
#include "SessionTabsState.h"
#include "panes/CenterPaneArea.h"
#include "window/ContentView.h"
#include "language/L10nEnvironment.h"
#include "window/MainWindow.h"
#include "ManualRuntimeClock.h"
#include "window/QuitCoordinator.h"
#include "window/SidePanels.h"
#include "inspector/AgentInspectorView.h"
#include "inspector/ConfigurationCard.h"
#include "settings/SettingsWindow.h"
#include "SharedSettingKeys.h"
#include "ShownTextContrast.h"
#include "window/WindowLossWatch.h"
#include "sidebar/KeyboardShortcutsPopover.h"
#include "sidebar/SidebarBottomBar.h"
#include "sidebar/SidebarView.h"
#include "StoreServices.h"
#include "DefinitionEditing.h"
#include "Navigation.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QToolButton>
#include <QMenuBar>
#include <QMessageBox>
#include <QScrollArea>
#include <QScrollBar>
#include <QWheelEvent>
#include <QtTest/qtestspontaneevent.h>
#include <QSignalSpy>
#include <QApplication>
#include <QTest>

#include <functional>
#include <memory>

#include <xcb/xcb.h>

// Adds nothing to the fixture; it gives the suite its name, while helpers and state such as
// m_clock come from the base.
class MainWindowTest : public AppStateFixture {};

TEST_F(MainWindowTest, OpensAtItsDefaultSizeWithTheRootViewsTitle)
{
    // The store and the coordinator are declared before the window so that they are destroyed
    // after it, since the window is built on references to both.
    AppState store(m_clock);
    QuitCoordinator quit(m_clock);
    MainWindow window(store, quit);
    EXPECT_EQ(window.size(), QSize(1200, 800));
    EXPECT_EQ(window.minimumSize(), QSize(900, 600));
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Brindlow"));

    AgentSession session;
    session.id = QUuid::createUuid();
    session.workingDirectory = QStringLiteral("/work/api");
    // The window already exists here, so the new title has to come from its reaction to the change
    // in the store. The title takes the last part of the folder: "/work/api" gives "api".
    store.sessionTabs().setActiveSessions({session});
    EXPECT_EQ(window.windowTitle(), QString::fromUtf8("api \u2014 Brindlow"));
    EXPECT_EQ(window.settingsAction()->shortcut(), QKeySequence(QStringLiteral("Ctrl+,")));
    EXPECT_EQ(window.quitAction()->shortcut(), QKeySequence(QStringLiteral("Ctrl+Shift+Q")));
}

TEST_F(MainWindowTest, TheSidebarsShortcutListEndsWithTheWindowsOwnCommands)
{
    AppState store(m_clock);
    QuitCoordinator quit(m_clock);
    MainWindow window(store, quit);
    window.show();
    SidebarBottomBar* bar = window.contentView()->sidebar()->bottomBar();
    bar->shortcutsButton()->click();
    // A fatal check, because the popover is dereferenced right after it.
    ASSERT_NE(bar->shortcutsPopover(), nullptr);
    QStringList texts;
    for (QLabel* label : bar->shortcutsPopover()->findChildren<QLabel*>())
        texts << label->text();
    // Each command contributes two labels, its name and then its keys, so the last four labels are
    // the last two commands. Adding a window command after Quit means changing this count as well.
    EXPECT_EQ(texts.mid(texts.size() - 4), (QStringList {"Settings", "Ctrl+,", "Quit", "Ctrl+Shift+Q"}))
        << texts.join(QLatin1Char('|')).toStdString();
    bar->shortcutsPopover()->close();
}

TEST_F(MainWindowTest, ClosingTheWindowIsAQuitThatWaitsForTheSessionsToStop)
{
    AppState store(m_clock);
    const AgentSession session = makeSessionTab(PaneID::Primary);
    store.sessionTabs().setActiveSessions({session});
    // The registered process is what makes the session count as live. The next test sets up a tab
    // without one, and there the close goes through immediately.
    store.services().processManager().registerProcess(session.id, new AgentProcess(session.agentId));
    // A clock separate from the fixture's, so that the wait for the sessions moves only when this
    // test advances it.
    ManualRuntimeClock clock;
    QuitCoordinator quit(clock);
    QSignalSpy end(&quit, &QuitCoordinator::terminate);
    MainWindow window(store, quit);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    // QWidget::close() returns false when the close event was ignored, so the request has started
    // the quit without hiding the window.
    EXPECT_FALSE(window.close()) << "the window stays while the sessions stop";
    EXPECT_TRUE(window.isVisible());
    // The tabs are cleared as soon as the quit begins, before the application is told to end.
    EXPECT_TRUE(store.sessionTabs().activeSessions().isEmpty());
    EXPECT_TRUE(quit.isQuitting());
    EXPECT_EQ(end.count(), 0);
    // Nothing in the test ends the process, so passing the stop time is what brings the signal:
    // the count goes from 0 to 1 at exactly sessionStopTime.
    clock.advance(QuitCoordinator::sessionStopTime);
    EXPECT_EQ(end.count(), 1);
}

TEST_F(MainWindowTest, ClosingTheWindowWithoutALiveSessionEndsTheAppAtOnce)
{
    AppState store(m_clock);
    // The tab has no process registered for it, so there is nothing to wait for.
    store.sessionTabs().setActiveSessions({makeSessionTab(PaneID::Primary)});
    ManualRuntimeClock clock;
    QuitCoordinator quit(clock);
    QSignalSpy end(&quit, &QuitCoordinator::terminate);
    MainWindow window(store, quit);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    EXPECT_TRUE(window.close());
    EXPECT_TRUE(store.sessionTabs().activeSessions().isEmpty());
    // The clock was never advanced, so the signal cannot have come from a delay running out.
    EXPECT_EQ(end.count(), 1);
}

TEST_F(MainWindowTest, TheMainWindowSpeaksTheChosenLanguageAndTheSettingsWindowEnglish)
{
    // Set before the window is built, to check that the first texts already use the stored
    // language; the later change checks a window that is open.
    Settings::shared().setValue(SharedSettingKeys::appLanguage, QStringLiteral("ja"));
    AppState store(m_clock);
    QuitCoordinator quit(m_clock);
    MainWindow window(store, quit);
    SettingsWindow settings;
    QSignalSpy requested(&window, &MainWindow::settingsRequested);

    // Reads the titles afresh at each call, so the same check serves before and after the language
    // changes.
    const auto menuTitles = [&window] {
        QStringList titles;
        for (const QAction* menu : window.menuBar()->actions())
            titles << menu->text();
        return titles;
    };
    EXPECT_EQ(L10nEnvironment::of(window.contentView()->centerArea()).lang, AppLanguage::Ja);
    EXPECT_EQ(menuTitles(), QStringList({QStringLiteral("ファイル"), QStringLiteral("表示")}));
    EXPECT_EQ(L10nEnvironment::of(settings.content()).lang, AppLanguage::En);
    EXPECT_EQ(settings.size(), QSize(480, 320));

    // Language codes are matched with their case: "JA" is not "ja" and falls back to English. The
    // open window follows without being rebuilt.
    Settings::shared().setValue(SharedSettingKeys::appLanguage, QStringLiteral("JA"));
    EXPECT_EQ(L10nEnvironment::of(window.contentView()->centerArea()).lang, AppLanguage::En);
    EXPECT_EQ(menuTitles(), QStringList({QStringLiteral("File"), QStringLiteral("View")}));

    window.settingsAction()->trigger();
    EXPECT_EQ(requested.count(), 1);
}

TEST_F(MainWindowTest, AWindowDestroyedFromOutsideQuitsAsTheQuitCommandDoes)
{
    // make_shared zeroes the fields that are not set, and shared_ptr<void> still frees the event
    // as its real type.
    const auto destroyed = [](uint32_t windowId) {
        auto event = std::make_shared<xcb_destroy_notify_event_t>();
        event->response_type = XCB_DESTROY_NOTIFY;
        event->window = windowId;
        return std::shared_ptr<void>(event);
    };
    // The response type stays 0, which is how XCB marks an error among its events.
    const auto error = [](uint8_t code, uint32_t resource) {
        auto event = std::make_shared<xcb_generic_error_t>();
        event->error_code = code;
        event->resource_id = resource;
        return std::shared_ptr<void>(event);
    };
    // The window's own destruction, and an error saying it no longer exists.
    const std::function<std::shared_ptr<void>(uint32_t)> losses[] = {
        [&](uint32_t own) { return destroyed(own); },
        [&](uint32_t own) { return error(XCB_WINDOW, own); },
    };
    // Each kind of loss gets its own window and coordinator, so the second round starts with no
    // quit under way and a signal count of 0.
    for (const auto& loss : losses) {
        AppState store(m_clock);
        QuitCoordinator quit(m_clock);
        QSignalSpy end(&quit, &QuitCoordinator::terminate);
        MainWindow window(store, quit);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        auto* watch = window.findChild<WindowLossWatch*>();
        ASSERT_NE(watch, nullptr);
        // internalWinId() returns 0 when there is no native window and does not create one, hence
        // the check before the id is used.
        const auto own = static_cast<uint32_t>(window.internalWinId());
        ASSERT_NE(own, 0u);
        // Calls the filter directly instead of going through the X server. It must return false,
        // or Qt would not handle the event itself; processEvents() then runs whatever the filter
        // has queued.
        const auto deliver = [watch](const std::shared_ptr<void>& event) {
            long result = 0;
            EXPECT_FALSE(watch->nativeEventFilter("xcb_generic_event_t", event.get(), &result)) << "Qt still sees it";
            QCoreApplication::processEvents();
        };

        // What concerns other windows, or is another error, leaves the application running.
        for (const auto& unrelated : {destroyed(own + 1), error(XCB_WINDOW, own + 1), error(XCB_MATCH, own)})
            deliver(unrelated);
        // Checked before the real loss is delivered, so that the quit seen afterwards can only be
        // due to that loss.
        EXPECT_FALSE(quit.isQuitting());

        deliver(loss(own));
        EXPECT_TRUE(quit.isQuitting());
        EXPECT_EQ(end.count(), 1) << "nothing runs, so the application ends at once";
    }
}

TEST_F(MainWindowTest, TheWheelOverTheInspectorsPickersScrollsThePanelAndChangesNothingSaved)
{
    // Kept as exact bytes, because the end of the test compares the file with it to show that
    // nothing was rewritten.
    const QByteArray definition = "---\nname: lead\ndescription: Leads\nmodel: sonnet\n---\nLead.\n";
    const QString leadFile = writeHomeFile(QStringLiteral(".claude/agents/lead.md"), definition);
    writeHomeFile(QStringLiteral(".claude/agents/helper.md"), "---\nname: helper\ndescription: Helps\n---\nHelp.\n");
    AppState& store = startStore();
    QuitCoordinator quit(m_clock);
    MainWindow window(store, quit);
    // The smallest height the window allows, so that the inspector's content is taller than its
    // view and has room to scroll.
    window.resize(1200, 600);
    window.show();
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    window.contentView()->sidePanels().setShowInspector(true);
    store.navigation().selectAgent(listedAgent(store, QStringLiteral("lead")));
    runPostedCalls();
    auto* inspector = window.findChild<AgentInspectorView*>();
    ASSERT_NE(inspector, nullptr);
    ASSERT_TRUE(inspector->isVisible());
    QScrollBar* scroll = inspector->scrollArea()->verticalScrollBar();
    ASSERT_GT(scroll->maximum(), 0) << "the panel must be able to scroll";

    ConfigurationCard* card = inspector->configurationCard();
    for (QComboBox* picker : {card->providerPicker(), card->modelPicker(), card->permissionPicker()}) {
        // A picker that is not shown for this agent cannot receive a wheel turn, so it is skipped.
        if (!picker->isVisible())
            continue;
        const int chosen = picker->currentIndex();
        const int scrolled = scroll->value();
        const QPointF centre = QRectF(picker->rect()).center();
        // An angle of -120 is one notch towards the user, which scrolls down and so raises the
        // scroll bar's value.
        QWheelEvent wheel(centre, picker->mapToGlobal(centre.toPoint()), QPoint(), QPoint(0, -120), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        // Marks the event as coming from the window system, as a real wheel turn does; an event
        // built by hand is not marked so.
        QSpontaneKeyEvent::setSpontaneous(&wheel);
        // Goes through the application's notify(), which offers an ignored wheel event to the
        // parent widgets. That is how the turn reaches the panel from the picker.
        QApplication::instance()->notify(picker, &wheel);
        EXPECT_EQ(picker->currentIndex(), chosen) << picker->objectName().toStdString();
        EXPECT_GT(scroll->value(), scrolled) << "the panel scrolls instead";
        // Back to the top for the next picker; at the bottom the value could not grow and the
        // check above would fail.
        scroll->setValue(0);
    }
    EXPECT_FALSE(store.editing().agentHasChanges());
    // Moving the selection saves pending edits: there must be none.
    store.navigation().selectAgent(listedAgent(store, QStringLiteral("helper")));
    EXPECT_EQ(readBytes(leadFile), definition);
}

TEST_F(MainWindowTest, AlertsAndSheetsOverTheWindowHaveAFrameThatReadsInEveryAppearance)
{
    // Declared first, so it is destroyed last and puts the palette back after the window has gone.
    // The palette belongs to the whole application and would otherwise carry over into later
    // tests.
    const ApplicationPaletteRestorer palette;
    AppState store(m_clock);
    QuitCoordinator quit(m_clock);
    MainWindow window(store, quit);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    for (const Appearance& appearance : kAppearanceChanges) {
        appearance.apply();
        QMessageBox* box = AlertBox::create(&window, QStringLiteral("Delete"), QStringLiteral("Delete it?"));
        box->addButton(QMessageBox::Cancel);
        box->show();
        QCoreApplication::processEvents();
        const QImage shot = box->grab().toImage();
        const QColor surface = box->palette().color(QPalette::Window);
        // The middle of each side, top, left, right and bottom. A 300 by 120 shot gives (150,0),
        // (0,60), (299,60) and (150,119).
        const QPoint edges[] = {{shot.width() / 2, 0}, {0, shot.height() / 2}, {shot.width() - 1, shot.height() / 2},
                                {shot.width() / 2, shot.height() - 1}};
        // A frame in the surface's own colour would have a ratio of 1, so a missing side fails
        // here just as a faint one does.
        for (const QPoint edge : edges)
            EXPECT_GE(ColorContrast::ratio(shot.pixelColor(edge), surface), ColorContrast::kIcon)
                << appearance.mode << " at " << edge.x() << "," << edge.y();
        // Deleted in each round so that the next appearance is tested on a new box; deletion also
        // takes it out of the window's children.
        delete box;
    }
}

TEST_F(MainWindowTest, TheSettingsWindowClosesOnEscapeAndCtrlWAndOpensAgain)
{
    SettingsWindow settings;
    for (const QKeySequence& keys : {QKeySequence(Qt::Key_Escape), QKeySequence(Qt::CTRL | Qt::Key_W)}) {
        // In the second round this also shows that the window opens again after Escape.
        settings.present();
        QApplication::setActiveWindow(&settings);
        // Without this, a window that never opened would pass the check that it has closed.
        ASSERT_TRUE(settings.isVisible());
        QTest::keySequence(&settings, keys);
        EXPECT_FALSE(settings.isVisible()) << keys.toString().toStdString();
    }
    settings.present();
    EXPECT_TRUE(settings.isVisible());
}
