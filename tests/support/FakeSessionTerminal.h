#pragma once

#include "SessionTerminal.h"

#include <QObject>

#include <optional>

// A stand-in for a session's terminal that runs nothing and records what the runtime asks of it.
class FakeSessionTerminal : public QObject, public SessionTerminal {
public:
    bool startProcess(const PtyProcess::Launch& launch, QString* = nullptr) override
    {
        launches.push_back(launch);
        return true;
    }
    pid_t processId() const override { return pid; }
    bool signalProcess(int signal, PtyProcess::SignalTarget target = PtyProcess::SignalTarget::Process) override
    {
        sentSignals.push_back(signal);
        signalTargets.push_back(target);
        return pid > 0;
    }
    bool hangUp() override
    {
        ++hangUps;
        return pid > 0;
    }
    void sendBytes(const QByteArray& bytes) override { sent += bytes; }
    void sendText(const QString& text) override { sent += text.toUtf8(); }
    void sendAsInput(const QString& text) override { sent += text.toUtf8(); }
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

    pid_t pid = 0;
    std::optional<QString> text;
    std::vector<PtyProcess::Launch> launches;
    std::vector<int> sentSignals;
    std::vector<PtyProcess::SignalTarget> signalTargets;
    int hangUps = 0;
    QByteArray sent;
    std::vector<double> fontSizes;
    std::optional<int> scrollbackLines;
    std::optional<TerminalCursorStyleSetting> cursorStyle;
    std::optional<TerminalTheme> theme;
    std::optional<TerminalPalette> palette;
    int colorChanges = 0;
    bool detached = false;
};
