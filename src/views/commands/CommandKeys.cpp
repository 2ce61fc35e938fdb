/*
 * Reaches a window's commands through Qt's object tree and turns an action's shortcut into text.
 */
#include "commands/CommandKeys.h"

#include "commands/AppCommands.h"

#include <QAction>
#include <QWidget>

const AppCommands* CommandKeys::of(const QWidget* widget)
{
    // Searches direct children only, so the commands must be parented to the top-level widget
    // itself.
    return widget ? widget->window()->findChild<AppCommands*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

QString CommandKeys::text(const QAction* action)
{
    return action ? action->shortcut().toString(QKeySequence::NativeText) : QString();
}

QString CommandKeys::menuText(const QString& title, const QAction* action)
{
    const QString keys = text(action);
    return keys.isEmpty() ? title : title + QLatin1Char('\t') + keys;
}
