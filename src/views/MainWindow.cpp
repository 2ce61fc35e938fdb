/*
 * Builds the main window around one content view and keeps its title, shortcuts and language up to
 * date. Closing the window and the Quit action both go through the quit coordinator, whose reply
 * decides whether a close is accepted.
 */
#include "MainWindow.h"

#include "ContentView.h"
#include "L10nEnvironment.h"
#include "QuitCoordinator.h"

#include <QAction>
#include <QCloseEvent>

namespace {
QAction* windowAction(QWidget* window, const QString& text, const QKeySequence& keys)
{
    auto* action = new QAction(text, window);
    action->setShortcut(keys);
    action->setShortcutContext(Qt::WindowShortcut);
    // Without this the action would belong to no widget and its shortcut would never fire.
    window->addAction(action);
    return action;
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
    setCentralWidget(m_content);
    setMinimumSize(900, 600);
    resize(1200, 800);
    setWindowTitle(m_content->title());
    connect(m_content, &ContentView::titleChanged, this, [this](const QString& title) {
        // An empty title is ignored, so the window keeps the last one it had.
        if (!title.isEmpty())
            setWindowTitle(title);
    });
    connect(m_settingsAction, &QAction::triggered, this, &MainWindow::settingsRequested);
    connect(m_quitAction, &QAction::triggered, this, [this] { m_quit.requestQuit(); });
    // Comes after the content view is in place, so the language event sent from here reaches it.
    L10nEnvironment::followSetting(this);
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
