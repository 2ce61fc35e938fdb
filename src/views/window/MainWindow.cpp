#include "window/MainWindow.h"

#include "commands/AppCommands.h"
#include "AppState.h"
#include "window/ContentView.h"
#include "window/FileCreationShortcuts.h"
#include "language/L10nEnvironment.h"
#include "controls/PickerWheelGuard.h"
#include "controls/StatusPulse.h"
#include "sidebar/SidebarBottomBar.h"
#include "sidebar/SidebarView.h"
#include "window/QuitCoordinator.h"
#include "alerts/SheetFrame.h"
#include "window/WindowLossWatch.h"
#include "theme/LiveLook.h"

#include <QAction>
#include <QCloseEvent>
#include <QMenu>
#include <QMenuBar>

namespace {
QAction* windowAction(QWidget* window, const QString& text, const QKeySequence& keys)
{
    auto* action = new QAction(text, window);
    action->setShortcut(keys);
    action->setShortcutContext(Qt::WindowShortcut);
    window->addAction(action);
    return action;
}

// The menus show the root view's file-creation actions in place of the commands' own, so each key
// stays bound once (two actions on one key would make Qt fire neither).
void placeFileCreationActions(AppCommands& commands, FileCreationShortcuts& shortcuts)
{
    const std::pair<QAction*, QAction*> pairs[] = {{commands.newFileAction(), shortcuts.newFileAction()},
                                                   {commands.newFolderAction(), shortcuts.newFolderAction()}};
    for (const auto& [commandAction, keyAction] : pairs) {
        for (QWidget* widget : commandAction->associatedWidgets()) {
            if (qobject_cast<QMenu*>(widget))
                widget->insertAction(commandAction, keyAction);
            widget->removeAction(commandAction);
        }
    }
}
}  // namespace

MainWindow::MainWindow(AppState& store, QuitCoordinator& quit, QWidget* parent)
    : QMainWindow(parent),
      m_store(store),
      m_quit(quit),
      m_content(new ContentView(store, this)),
      m_settingsAction(windowAction(this, QStringLiteral("Settings..."), QKeySequence(QStringLiteral("Ctrl+,")))),
      m_quitAction(windowAction(this, QStringLiteral("Quit Brindlow"), QKeySequence(QStringLiteral("Ctrl+Shift+Q"))))
{
    // Before anything is shown, so that every state symbol of the window finds the pulse it follows.
    new StatusPulse(store.clock(), this);
    PickerWheelGuard::install();
    SheetFrame::install();
    setCentralWidget(m_content);
    setMinimumSize(900, 600);
    resize(1200, 800);
    setWindowTitle(m_content->title());
    connect(m_content, &ContentView::titleChanged, this, [this](const QString& title) {
        if (!title.isEmpty())
            setWindowTitle(title);
    });
    m_content->sidebar()->bottomBar()->setWindowActions({m_settingsAction, m_quitAction});
    connect(m_settingsAction, &QAction::triggered, this, &MainWindow::settingsRequested);
    connect(m_quitAction, &QAction::triggered, this, [this] { m_quit.requestQuit(); });
    // A window taken away from outside cannot be closed or shown again: the application quits as
    // if asked to, instead of running on with no window.
    connect(new WindowLossWatch(this), &WindowLossWatch::windowLost, this, [this] { m_quit.requestQuit(); });
    installMenus();
    L10nEnvironment::followSetting(this);
}

void MainWindow::installMenus()
{
    // Made here without mnemonics: Alt+letter belongs to the programs in the terminals (readline's
    // word moves), not to the menu bar.
    QMenu* file = menuBar()->addMenu(QStringLiteral("File"));
    QMenu* view = menuBar()->addMenu(QStringLiteral("View"));
    m_commands = new AppCommands(m_store, this);
    m_commands->install(menuBar());
    placeFileCreationActions(*m_commands, m_content->fileCreationShortcuts());
    file->addSeparator();
    file->addActions({m_settingsAction, m_quitAction});
    // The desktop's own menus are named in the interface language; the commands in them keep their
    // fixed English titles.
    LiveLook::follow(menuBar(), [bar = menuBar(), file, view] {
        const L10n l10n = L10nEnvironment::of(bar);
        file->setTitle(l10n.text(QStringLiteral("File"), QStringLiteral("ファイル")));
        view->setTitle(l10n.text(QStringLiteral("View"), QStringLiteral("表示")));
    });
}

void MainWindow::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    m_quit.setStore(&m_store);
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    // While the sessions are given time to stop, or when the user keeps the application, the window
    // stays; the coordinator's terminate() ends the application.
    event->setAccepted(m_quit.requestQuit() == QuitCoordinator::Reply::TerminateNow);
}
