/*
 * Builds two window-wide key actions and passes each trigger on to a handler from the caller. The
 * window is the parent of both actions and of this object, so all three go with it.
 */
#include "window/FileCreationShortcuts.h"

#include <QAction>
#include <QWidget>

namespace {
QAction* windowAction(QWidget* window, const QString& text, const QKeySequence& keys, std::function<void()> handler)
{
    auto* action = new QAction(text, window);
    action->setShortcut(keys);
    action->setShortcutContext(Qt::WindowShortcut);
    QObject::connect(action, &QAction::triggered, window, [handler = std::move(handler)] {
        // Calling an empty std::function throws, so a missing handler makes the key do nothing.
        if (handler)
            handler();
    });
    window->addAction(action);
    return action;
}
}  // namespace

FileCreationShortcuts::FileCreationShortcuts(QWidget* window, std::function<void()> onNewFile,
                                             std::function<void()> onNewFolder)
    : QObject(window),
      m_newFile(windowAction(window, QStringLiteral("New File"), QKeySequence(QStringLiteral("Ctrl+Shift+N")),
                             std::move(onNewFile))),
      m_newFolder(windowAction(window, QStringLiteral("New Folder"),
                               QKeySequence(QStringLiteral("Ctrl+Alt+Shift+N")), std::move(onNewFolder)))
{
}
