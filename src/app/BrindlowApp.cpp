#include "BrindlowApp.h"

#include "AgentProcessManager.h"
#include "AppState.h"
#include "BackgroundWorker.h"
#include "LoginShellPath.h"
#include "window/MainWindow.h"
#include "controls/PlainTextLabels.h"
#include "window/QuitCoordinator.h"
#include "TerminationSignalNotifier.h"
#include "window/UnsavedEditsPrompt.h"
#include "settings/PreferencesView.h"
#include "settings/SettingsWindow.h"
#include "terminal/IMETerminalView.h"
#include "terminal/TerminalReserve.h"
#include "window/FirstPaint.h"
#include "window/FirstSessionWarmUp.h"
#include "theme/AppearanceController.h"
#include "theme/DesktopColorScheme.h"
#include "theme/SymbolIcon.h"
#include "theme/TerminalRetheming.h"
#include "SessionTerminalSettings.h"
#include "StoreServices.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QPointer>

namespace {

constexpr std::chrono::milliseconds kCatalogueLoadLimit {1000};

// Work whose result lands in caches shared with the GUI thread, so that the window's build finds it done
// rather than doing it: nothing is handed back.
std::unique_ptr<BackgroundWorker> doAhead(std::function<void()> work)
{
    auto worker = std::make_unique<BackgroundWorker>();
    worker->run([work = std::move(work)]() -> BackgroundWorker::Finish {
        work();
        return {};
    });
    return worker;
}

// The window's first text would list the installed fonts and look up the interface font's fallbacks
// on the GUI thread; done on a worker meanwhile (Qt's font database is thread-safe and keeps them for
// every thread), the window finds them done, or waits only for the rest. The worker first waits for the
// configuration read that main() started, so that it is not read twice at once.
std::unique_ptr<BackgroundWorker> readFontsAhead(std::shared_future<void> fontConfiguration)
{
    return doAhead([font = QApplication::font(), fontConfiguration] {
        fontConfiguration.wait();
        (void)QFontDatabase().families();
        const QFontMetrics metrics(font);
        (void)metrics.height();
        // Text in a script has fallbacks of its own: the window's labels are Latin.
        (void)metrics.horizontalAdvance(QStringLiteral("Brindlow"));
    });
}

}  // namespace

BrindlowApp::BrindlowApp(std::shared_future<void> fontConfiguration)
    : m_fontReading(readFontsAhead(std::move(fontConfiguration))),
      m_symbolReading(doAhead(&SymbolIcon::readAllDrawings)),
      m_terminals(std::make_unique<TerminalReserve>(
          m_clock, [](IMETerminalView& terminal) { SessionTerminalSettings::apply(terminal); })),
      m_desktop(std::make_unique<DesktopColorScheme>()),
      m_busConnection(std::make_unique<BackgroundWorker>()),
      m_appearance(std::make_unique<AppearanceController>(m_desktop.get())),
      m_quit(std::make_unique<QuitCoordinator>(m_clock))
{
    // Asked first, so that the login profile runs while the window is being built and the first launch
    // finds the answer in.
    LoginShellPath::shared().prefetch();
    PlainTextLabels::install();
    m_appearance->start();
    // The portal answers after the first frame in any case, so the window need not wait for the bus.
    m_busConnection->run([desktop = QPointer<DesktopColorScheme>(m_desktop.get())]() -> BackgroundWorker::Finish {
        const QDBusConnection bus = QDBusConnection::sessionBus();
        return [desktop, bus] {
            if (desktop)
                desktop->follow(bus);
        };
    });
    // The definitions are read once the window is on screen (showMainWindow), on a worker that would
    // otherwise take CPU time from the window's build; the lists fill when they arrive.
    m_store = std::make_unique<AppState>(m_clock, nullptr, AppState::CatalogueLoad::AfterWindow);
    // The store lives below the views, so the views' terminal is handed to its process manager here.
    m_store->services().processManager().setScreens(m_terminals.get());
    // Made after the first palette is applied: the terminals are coloured right when they are made.
    m_retheming = std::make_unique<TerminalRetheming>(
        m_appearance.get(), [store = m_store.get()] { store->services().processManager().updateTheme(); });

    // The quit coordinator decides when the application ends, not the last window closing.
    QApplication::setQuitOnLastWindowClosed(false);
    QObject::connect(m_quit.get(), &QuitCoordinator::terminate, qApp, &QCoreApplication::quit, Qt::QueuedConnection);

    m_mainWindow = std::make_unique<MainWindow>(*m_store, *m_quit);
    QObject::connect(m_mainWindow.get(), &MainWindow::settingsRequested, m_mainWindow.get(),
                     [this] { settingsWindow().present(); });
    m_quit->setUnsavedEditsPrompt([window = m_mainWindow.get()](const QList<UnsavedEdits::Item>& items) {
        return UnsavedEditsPrompt::ask(window, items);
    });

    m_termination = std::make_unique<TerminationSignalNotifier>();
    QObject::connect(m_termination.get(), &TerminationSignalNotifier::terminationRequested, m_quit.get(),
                     [quit = m_quit.get()] { quit->requestQuit(); });
}

BrindlowApp::~BrindlowApp()
{
    // The windows go before the store they show.
    m_settingsWindow.reset();
    m_mainWindow.reset();
}

SettingsWindow& BrindlowApp::settingsWindow()
{
    // Made when first asked for: nothing of it is on screen when the application starts.
    if (!m_settingsWindow) {
        m_settingsWindow = std::make_unique<SettingsWindow>();
        m_settingsWindow->setContent(new PreferencesView);
    }
    return *m_settingsWindow;
}

void BrindlowApp::showMainWindow()
{
    FirstPaint::then(*m_mainWindow, [store = m_store.get()] { store->startCatalogueLoad(); });
    // A window that starts hidden (another workspace, minimised) is not painted: the lists come anyway.
    m_clock.runAfter(kCatalogueLoadLimit, m_store.get(), [store = m_store.get()] { store->startCatalogueLoad(); });
    FirstSessionWarmUp::afterFirstPaint(*m_mainWindow, *m_terminals);
    m_mainWindow->show();
}
