/*
 * Joins a session's child to the runtime with no screen between them. Signals from the attached
 * pseudo-terminal become the callbacks inherited from SessionTerminal, and what the runtime sends
 * goes straight to the child. Output and notices gather in one string, in order of arrival, which
 * is also the terminal's text.
 */
#pragma once

#include "PtyProcess.h"
#include "SessionTerminal.h"

#include <QObject>
#include <QPointer>

// A session terminal without a screen: the child runs on the session's real pseudo-terminal and its
// output is kept as text, so a test sees what the runtime sees without a window.
class PtySessionTerminal : public QObject, public SessionTerminal {
public:
    explicit PtySessionTerminal(RuntimeClock&) {}

    void attach(PtyProcess& pty) override
    {
        m_process = &pty;
        // With `this` as context, the connection ends when either object is destroyed, so the
        // lambda never runs on a dead terminal.
        QObject::connect(&pty, &PtyProcess::outputReceived, this, [this](const QByteArray& chunk) {
            // Appended before the callbacks run, so one that asks for terminalText() already finds
            // this chunk in it.
            m_text += QString::fromUtf8(chunk);
            if (onDataReceived)
                onDataReceived();
            // A chunk with the marker triggers both callbacks, the general one first.
            if (chunk.contains("--resume") && onResumeLineDetected)
                onResumeLineDetected();
        });
        QObject::connect(&pty, &PtyProcess::finished, this, [this](int waitStatus) {
            if (onProcessTerminated)
                onProcessTerminated(waitStatus);
        });
    }

    std::optional<WindowSize> windowSize() override { return std::nullopt; }
    void sendBytes(const QByteArray& bytes) override { write(bytes); }
    void sendText(const QString& text) override { write(text.toUtf8()); }
    void sendAsInput(const QString& text) override { write(text.toUtf8()); }
    void showNotice(const QString& notice) override { m_text += QStringLiteral("\r\n") + notice + QStringLiteral("\r\n"); }
    std::optional<QString> terminalText() override { return m_text; }
    void setFontSize(double) override {}
    void setScrollbackLines(int) override {}
    void setCursorStyle(TerminalCursorStyleSetting) override {}
    void setColors(const TerminalTheme&, const TerminalPalette&) override {}
    void detachFromWindow() override {}
    QObject* lifetimeObject() override { return this; }

private:
    void write(const QByteArray& bytes)
    {
        // The pointer clears itself when the process object is destroyed; later sends are then
        // dropped.
        if (m_process)
            m_process->write(bytes);
    }

    QPointer<PtyProcess> m_process;
    QString m_text;
};
