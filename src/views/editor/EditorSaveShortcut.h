#pragma once

#include <functional>

class QWidget;

// Ctrl+S saves what an editor shows while the focus is inside it. The key is bound to the editor
// alone: elsewhere (a terminal above all) plain Ctrl keys stay the program's.
class EditorSaveShortcut {
public:
    // Runs `save` when Ctrl+S is pressed with the focus in `editor` or below it.
    static void attach(QWidget* editor, std::function<void()> save);
};
