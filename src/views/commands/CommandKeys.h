#pragma once

#include <QString>

class AppCommands;
class QAction;
class QWidget;

// The keys of the window's menu commands as the user reads them, always taken from the bound actions
// so that what a menu or list shows is what the window answers to.
class CommandKeys {
public:
    // The commands of the window that holds `widget`; none while it is in no such window, and then
    // no keys are shown.
    static const AppCommands* of(const QWidget* widget);
    // The action's first key in the desktop's form, for example "Ctrl+Shift+D"; empty without one.
    static QString text(const QAction* action);
    // A menu item's text with the key shown in the menu's key column; the item binds nothing.
    static QString menuText(const QString& title, const QAction* action);
};
