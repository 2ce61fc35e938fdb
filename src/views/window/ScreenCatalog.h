#pragma once

#include <QSize>
#include <QString>

#include <functional>
#include <vector>

class AppState;
class QWidget;
class SidebarState;

// One screen of the app: its name, the size it is looked at in, and how it is built. `build` makes
// the screen as the app makes it, as a child of `host` (a sheet or a popup becomes its own window
// with `host` as parent), showing what the store holds when it is called; the screen is deleted with
// `host`.
struct ScreenEntry {
    QString name;
    QSize size;
    std::function<QWidget*(AppState& state, SidebarState& sidebar, QWidget* host)> build;
    // A sheet, popover or menu is built afresh each time it opens, in the language of that moment;
    // the window's own screens live on and follow a change of language while they are shown.
    bool builtEachTimeItOpens = false;
};

// Every screen the app has. A new screen is added here where it is built, so the checks that walk
// the screens (readable in every appearance, in the chosen language, no label cut while it has room)
// reach it at once. The screens that show a selection pick the store's first agent, skill and memory
// file; a caller puts them in the store first.
class ScreenCatalog {
public:
    static std::vector<ScreenEntry> all();
};
