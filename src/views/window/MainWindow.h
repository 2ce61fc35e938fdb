#pragma once

#include <QMainWindow>

class AppCommands;
class AppState;
class ContentView;
class QuitCoordinator;

// The main window: 1200 × 800 when it opens, at least 900 × 600, with the window manager's own
// decorations; its title follows the root view. Its interface language follows "appLanguage".
// Closing it is a request to quit the application, which the quit coordinator carries out; the
// window closes only when the application may end at once. A window the window system takes away
// without a close request is a request to quit as well.
class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    MainWindow(AppState& store, QuitCoordinator& quit, QWidget* parent = nullptr);

    ContentView* contentView() const { return m_content; }
    AppCommands* commands() const { return m_commands; }
    // The application's own commands, for the menus to place: the settings window (Ctrl+,) and
    // Quit (Ctrl+Shift+Q; plain Ctrl+Q belongs to the terminal programs).
    QAction* settingsAction() const { return m_settingsAction; }
    QAction* quitAction() const { return m_quitAction; }

signals:
    void settingsRequested();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void installMenus();

    AppState& m_store;
    QuitCoordinator& m_quit;
    ContentView* m_content;
    AppCommands* m_commands = nullptr;
    QAction* m_settingsAction;
    QAction* m_quitAction;
};
