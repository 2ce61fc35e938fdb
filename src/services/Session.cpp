/*
 * Swaps and releases the Qt objects one session holds. Replaced objects go through deleteLater(),
 * so code still running inside one of them can return first; the destructor alone deletes the
 * terminal at once. The terminal and its pseudo-terminal are replaced and let go as a pair, and
 * signals to the child go through the pseudo-terminal held at that moment.
 */
#include "Session.h"

#include "AgentProcess.h"
#include "PtyProcess.h"
#include "RuntimeClock.h"
#include "SessionTerminal.h"

Session::~Session()
{
    forgetShellLaunch();
    delete m_terminalLifetime.data();
}

bool Session::setProcess(AgentProcess* record, QObject* owner)
{
    AgentProcess* previous = m_process;
    if (previous == record)
        return false;
    record->setParent(owner);
    m_process = record;
    if (previous)
        previous->deleteLater();
    return true;
}

bool Session::isLive() const
{
    return m_process && !m_process->status().isStopped();
}

bool Session::setTerminal(SessionTerminal* terminal, std::unique_ptr<PtyProcess> pty)
{
    // The guarded pointer tells whether the held terminal still exists. Comparing addresses alone
    // could mistake a new terminal, allocated where a deleted one was, for the one already held.
    const QPointer<QObject> previous = m_terminalLifetime;
    if (m_terminal == terminal && previous)
        return false;
    m_terminal = terminal;
    m_terminalLifetime = terminal->lifetimeObject();
    if (previous)
        previous->deleteLater();
    // The screen that showed it goes on the same later turn, so neither outlives the other by much.
    if (m_pty)
        m_pty.release()->deleteLater();
    m_pty = std::move(pty);
    return true;
}

pid_t Session::childId() const
{
    return m_pty ? m_pty->processId() : 0;
}

bool Session::signalChild(int signal, PtyProcess::SignalTarget target)
{
    return m_pty && m_pty->sendSignal(signal, target);
}

void Session::hangUpChildAfter(std::chrono::milliseconds delay, RuntimeClock& clock)
{
    if (PtyProcess* pty = m_pty.get())
        clock.runAfter(delay, pty, [pty] { pty->hangUp(); });
}

void Session::discardTerminalLater()
{
    if (SessionTerminal* live = terminal())
        live->detachFromWindow();
    if (m_terminalLifetime)
        m_terminalLifetime->deleteLater();
    // The guard would stay set until the event loop deletes the object, so it is cleared here to
    // make terminal() return null at once. m_terminal is kept for hadTerminal().
    m_terminalLifetime.clear();
    if (m_pty)
        m_pty.release()->deleteLater();
}

void Session::noteShellLaunch(const QString& shell, const std::optional<LaunchReceipt>& receipt)
{
    forgetShellLaunch();
    m_loginShell = shell;
    m_launchReceipt = receipt;
}

void Session::forgetShellLaunch()
{
    if (m_launchReceipt)
        m_launchReceipt->remove();
    m_launchReceipt.reset();
    m_loginShell.clear();
}
