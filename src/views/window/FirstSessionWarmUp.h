#pragma once

#include <functional>
#include <vector>

class QWidget;
class TerminalReserve;

// The one-time set-up that the first session's widgets would otherwise pay for on the GUI thread as
// the session starts: the terminal emulator reading the installed colour schemes and key bindings and
// matching its font, and a tab matching its fonts and drawing its glyphs and state icon for the first
// time. Done once while the application is idle after start, the first session starts about as fast
// as any later one.
class FirstSessionWarmUp {
public:
    using Steps = std::vector<std::function<void()>>;

    // The set-up, in steps small enough for a turn each, in the order they run.
    static Steps steps(TerminalReserve& terminals);
    // Runs the set-up over later turns of the event loop, one step a turn, making `terminals`' first
    // spare terminal on the way; `terminals` must outlive those turns.
    static void whenIdle(TerminalReserve& terminals);
    // The same, from the turn after `window`'s first paint: nothing of it delays the window's first
    // appearance on screen.
    static void afterFirstPaint(QWidget& window, TerminalReserve& terminals);
};
