#pragma once

class SessionTerminal;

// Where the process manager gets the screen of a new session. The terminal emulator keeps a session's
// screen and scroll-back inside its widget, from the child's first byte whether the session is shown
// or not, so the views make the terminals and hand them over through this alone; from then on the
// session owns its terminal as it owns its pseudo-terminal.
//
// Used on the GUI thread only.
class SessionScreens {
public:
    virtual ~SessionScreens() = default;

    // A new terminal for a session, owned by the caller; none where no terminal can be made.
    virtual SessionTerminal* take() = 0;
    // Makes the terminal the next take() returns, unless one is ready, and says whether it had to. A
    // launch that had to wait for it starts on a later turn of the event loop, so that building a
    // terminal and starting a child never hold the window in one stretch.
    virtual bool fill() = 0;
};
