#pragma once

#include "EmulatorBlockInput.h"
#include "KeyboardProtocolFlags.h"
#include "RuntimeClock.h"
#include "SessionTerminal.h"

#include <QPointer>
#include <qtermwidget.h>

#include <memory>
#include <optional>

class QDropEvent;
class QKeyEvent;
class QMimeData;
class QMouseEvent;
class QScrollBar;
class TerminalOutputFeed;

// The terminal every session runs in. The emulator widget serves as the screen only: the child runs on
// the pseudo-terminal its session owns (PtyProcess), attached to the view, its output goes into the
// emulator (straight in where the library allows, else through the emulator's own pseudo-terminal),
// and what the emulator would send (keys, pastes, replies) is written to the child. On top of the emulator it
// reads the prompt line on Return, sends the keys agent tools expect (Shift+Return, enhanced arrows),
// pastes images and image files as paths, types dropped files as quoted paths, routes links (URLs and
// file paths clicked in the text) to the application first and reports output, resume lines and the
// child's end.
class IMETerminalView : public QTermWidget, public SessionTerminal {
    Q_OBJECT
public:
    // The child's end and the wait for a second click run on `clock`.
    explicit IMETerminalView(RuntimeClock& clock, QWidget* parent = nullptr);
    ~IMETerminalView() override;

    void attach(PtyProcess& pty) override;
    std::optional<WindowSize> windowSize() override;

    void sendBytes(const QByteArray& bytes) override;
    void sendText(const QString& text) override;
    void sendAsInput(const QString& text) override;

    void showNotice(const QString& text) override;
    std::optional<QString> terminalText() override;
    void setFontSize(double points) override;
    void setScrollbackLines(int lines) override;
    void setCursorStyle(TerminalCursorStyleSetting style) override;
    void setColors(const TerminalTheme& theme, const TerminalPalette& palette) override;
    void detachFromWindow() override;
    QObject* lifetimeObject() override { return this; }

    // Pastes the clipboard: image files as their paths, an image as the path of a saved copy,
    // anything else as the emulator pastes text.
    void paste();

    // While an input method composes text (pre-edit shown at the cursor).
    bool hasMarkedText() const { return m_hasMarkedText; }
    bool bracketedPasteMode();
    int keyboardEnhancementFlags() const { return m_keyboardFlags.flags(); }

    // Whether a drag carries files: local file URLs, or rows of the file tree dragged inside the app.
    // Defined in the program (TerminalLibrary), which answers drags before a terminal is made.
    static bool offersFiles(const QDropEvent* event);
    // Types the dropped files' paths into the session as one input; false when no file was dropped.
    // Virtual, as the program that loads the terminal library calls it (TerminalLibrary).
    virtual bool performDragOperation(const QDropEvent* event);

    // The link the user activated: the application's handler first; when it declines, the desktop
    // opens web, mail and file URLs. Any other scheme is left alone: the text comes from the child.
    void handleOpenLink(const QString& link);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private slots:
    // The emulator sized its own terminal: the child's terminal gets the same rows and columns.
    void copyWindowSizeToChild();

private:
    enum class KeyAction { PassOn, Paste, Copy, Send, SubmitPrompt };
    struct KeyHandling {
        KeyAction action;
        QByteArray bytes;
    };

    // What the view does with a key before the emulator sees it.
    KeyHandling keyHandling(const QKeyEvent* event) const;
    bool handleKeyPress(const QKeyEvent* event);
    void handleMouseEvent(const QMouseEvent* event);
    // The viewport cell (row, column) under a point of the display.
    QPoint cellAt(const QPoint& displayPosition) const;
    void openPathAt(const QPoint& cell);
    std::optional<QString> extractCurrentPrompt();
    // The emulator's lines (a wrapped line counted once) down to the last row of its screen.
    std::optional<QStringList> outputLines();
    // The rows of output under the viewport.
    int rowsScrolledBack() const;
    void receiveOutput(const QByteArray& chunk);
    // A chunk of output is on the screen.
    void reportShown(bool containsResumeMarker);
    void reportExitWhenShown();
    void sendPaths(const QStringList& paths);
    // To the attached pseudo-terminal; nothing before one is attached or once it is gone.
    void write(const QByteArray& bytes);

    QWidget* m_display = nullptr;
    QScrollBar* m_scrollBar = nullptr;
    QPointer<PtyProcess> m_process;
    std::optional<EmulatorBlockInput> m_blockInput;
    // Only without the block input: output through the emulator's pseudo-terminal.
    TerminalOutputFeed* m_feed = nullptr;
    KeyboardProtocolFlags m_keyboardFlags;
    bool m_hasMarkedText = false;
    // The cell a plain left click went down on, while it may still become a path click.
    std::optional<QPoint> m_pressedCell;
    // Waits out a double click, which selects a word instead of opening it.
    std::unique_ptr<RuntimeTimer> m_pathClickTimer;
    QPoint m_clickedCell;
    std::optional<int> m_pendingExitStatus;
    // What the emulator was last given, so that the same again costs it nothing.
    std::optional<double> m_fontPoints;
    std::optional<int> m_scrollbackLines;
    QString m_colorSchemeFile;
};
