#pragma once

#include "PtyProcess.h"
#include "TerminalCursorStyleSetting.h"
#include "TerminalPalette.h"
#include "TerminalTheme.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>

// What the process runtime needs of a session's terminal: a screen attached to the pseudo-terminal
// that the session owns, which shows the child's output, sends it the keys and its size and reports
// what happens on it. The views implement it with the terminal emulator widget, so the runtime never
// touches a widget and can be tested with a stand-in.
//
// Everything runs on the GUI thread; callbacks are called synchronously and may be empty.
class SessionTerminal {
public:
    virtual ~SessionTerminal() = default;

    // From now on shows `pty`'s output and sends it what the screen sends (keys, pastes, replies, its
    // window size); given once, before the child starts, by the session that owns the pseudo-terminal,
    // which outlives the attachment or ends it by going. The session starts, signals and hangs up the
    // child on the pseudo-terminal itself.
    virtual void attach(PtyProcess& pty) = 0;
    struct WindowSize {
        int rows = 0;
        int columns = 0;
    };
    // The screen's rows and columns, which the child's terminal starts with; none while the screen
    // has no size of its own yet.
    virtual std::optional<WindowSize> windowSize() = 0;

    // Raw bytes to the child, as keys would send them.
    virtual void sendBytes(const QByteArray& bytes) = 0;
    // Text to the child as UTF-8, as if typed.
    virtual void sendText(const QString& text) = 0;
    // Text to the child as if pasted: wrapped in bracketed-paste marks while the program asks for them.
    virtual void sendAsInput(const QString& text) = 0;

    // Shows Brindlow's own text on the screen below the child's output, as its own lines; the child
    // never receives it.
    virtual void showNotice(const QString& text) = 0;

    // The terminal's whole text, scroll-back included; none when it cannot be read.
    virtual std::optional<QString> terminalText() = 0;

    // The system's monospaced font at this size, in points.
    virtual void setFontSize(double points) = 0;
    virtual void setScrollbackLines(int lines) = 0;
    // A steady (non-blinking) cursor of this shape.
    virtual void setCursorStyle(TerminalCursorStyleSetting style) = 0;
    // Background and text colours, and the 16 indexed colours programs choose with escape sequences;
    // the terminal redraws in them at once.
    virtual void setColors(const TerminalTheme& theme, const TerminalPalette& palette) = 0;

    // Takes the terminal out of whatever window shows it.
    virtual void detachFromWindow() = 0;
    // The object whose life is the terminal's. A window that shows the terminal may end it with
    // itself, so an owner watches this object (QPointer) and deletes the terminal through it.
    virtual QObject* lifetimeObject() = 0;

    // Output arrived from the child and has been shown.
    std::function<void()> onDataReceived;
    // Return was pressed; the prompt read from the screen, or none.
    std::function<void(const std::optional<QString>& prompt)> onPromptSubmitted;
    // Shown output contained "--resume".
    std::function<void()> onResumeLineDetected;
    // A link was opened in the terminal; true when the application handled it.
    std::function<bool(const QString& link)> onOpenLink;
    // The child ended, after all its output has been shown: its raw wait status.
    std::function<void(std::optional<int> waitStatus)> onProcessTerminated;
};
