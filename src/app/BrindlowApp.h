#pragma once

#include "SystemRuntimeClock.h"

#include <future>
#include <memory>

class AppState;
class BackgroundWorker;
class AppearanceController;
class DesktopColorScheme;
class MainWindow;
class QuitCoordinator;
class SettingsWindow;
class TerminalReserve;
class TerminalRetheming;
class TerminationSignalNotifier;

// The application: its clock, its look, the one central store (made before any window), the main
// window and the settings window (made when first asked for), and the way it ends. Made once, after
// the QApplication.
class BrindlowApp {
public:
    // `fontConfiguration` ends once the font configuration has been read (started before the
    // QApplication, as it takes longer than the rest of the start to the window's first text).
    explicit BrindlowApp(std::shared_future<void> fontConfiguration);
    ~BrindlowApp();

    void showMainWindow();

private:
    SettingsWindow& settingsWindow();

    // Every delay of the app runs on it: made first, it goes last.
    SystemRuntimeClock m_clock;
    // Reads the installed fonts while the store and the window are built.
    std::unique_ptr<BackgroundWorker> m_fontReading;
    // Reads the bundled symbols' drawings meanwhile.
    std::unique_ptr<BackgroundWorker> m_symbolReading;
    // The sessions' terminals come from it; it outlives the store that asks for them.
    std::unique_ptr<TerminalReserve> m_terminals;
    std::unique_ptr<DesktopColorScheme> m_desktop;
    // Connects to the session bus for the desktop's colour scheme.
    std::unique_ptr<BackgroundWorker> m_busConnection;
    std::unique_ptr<AppearanceController> m_appearance;
    std::unique_ptr<AppState> m_store;
    std::unique_ptr<QuitCoordinator> m_quit;
    std::unique_ptr<TerminalRetheming> m_retheming;
    std::unique_ptr<TerminationSignalNotifier> m_termination;
    std::unique_ptr<MainWindow> m_mainWindow;
    std::unique_ptr<SettingsWindow> m_settingsWindow;
};
