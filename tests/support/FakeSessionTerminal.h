#pragma once

#include "FakePtyProcess.h"
#include "SessionTerminal.h"

#include <QObject>
#include <QPointer>

#include <optional>

// A stand-in for a session's screen that shows nothing and records what the runtime asks of it.
class FakeSessionTerminal : public QObject, public SessionTerminal {
public:
    void attach(PtyProcess& pty) override { attached = &pty; }
    std::optional<WindowSize> windowSize() override { return size; }
    void sendBytes(const QByteArray& bytes) override { sent += bytes; }
    void sendText(const QString& text) override { sent += text.toUtf8(); }
    void sendAsInput(const QString& text) override { sent += text.toUtf8(); }
    void showNotice(const QString& notice) override { notices << notice; }
    std::optional<QString> terminalText() override { return text; }
    void setFontSize(double points) override { fontSizes.push_back(points); }
    void setScrollbackLines(int lines) override { scrollbackLines = lines; }
    void setCursorStyle(TerminalCursorStyleSetting style) override { cursorStyle = style; }
    void setColors(const TerminalTheme& newTheme, const TerminalPalette& newPalette) override
    {
        theme = newTheme;
        palette = newPalette;
        ++colorChanges;
    }
    void detachFromWindow() override { detached = true; }
    QObject* lifetimeObject() override { return this; }

    // The pseudo-terminal the session runs the child on.
    QPointer<PtyProcess> attached;
    // The child attached, when it is a stand-in.
    FakePtyProcess* child() const { return dynamic_cast<FakePtyProcess*>(attached.data()); }
    // The screen's size; none: it has none of its own yet.
    std::optional<WindowSize> size;
    std::optional<QString> text;
    QByteArray sent;
    QStringList notices;
    std::vector<double> fontSizes;
    std::optional<int> scrollbackLines;
    std::optional<TerminalCursorStyleSetting> cursorStyle;
    std::optional<TerminalTheme> theme;
    std::optional<TerminalPalette> palette;
    int colorChanges = 0;
    bool detached = false;
};
