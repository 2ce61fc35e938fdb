#pragma once

#include "LaunchReceipt.h"
#include "SessionTerminal.h"

#include <QFile>
#include <QObject>

#include <optional>

// A stand-in for a session's terminal that runs nothing and records what the runtime asks of it.
class FakeSessionTerminal : public QObject, public SessionTerminal {
public:
    // The session's pseudo-terminal is never started: the launch is only recorded.
    void attach(PtyProcess&) override {}
    // Like a login shell that gets as far as the command line, it writes the launch's receipt.
    bool startProcess(const PtyProcess::Launch& launch, QString* = nullptr) override
    {
        launches.push_back(launch);
        const QString receiptEntry = LaunchReceipt::variableName + QLatin1Char('=');
        for (const QString& entry : launch.environment) {
            if (shellReachesCommand && entry.startsWith(receiptEntry))
                QFile(entry.mid(receiptEntry.size())).open(QIODevice::WriteOnly);
        }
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

    pid_t pid = 0;
    // False: the launch's shell ends before it reaches the command line.
    bool shellReachesCommand = true;
    std::optional<QString> text;
    std::vector<PtyProcess::Launch> launches;
    std::vector<int> sentSignals;
    std::vector<PtyProcess::SignalTarget> signalTargets;
    int hangUps = 0;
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
