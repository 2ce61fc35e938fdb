/*
 * Starts a command through the login shell as the leader of its own process group and waits for
 * it, while the set of running groups lets another thread kill it. run() and stop() share that set
 * and the stopped flag under one mutex. Once stopped, the object stays so, and later runs return
 * before starting anything.
 */
#include "ExtractionToolRun.h"

#include "LoginShell.h"

#include <QProcess>

#include <csignal>
#include <unistd.h>

namespace {

// A child that leads a process group of its own, which can then be ended as a whole.
class GroupLeaderProcess : public QProcess {
protected:
    void setupChildProcess() override { ::setpgid(0, 0); }
};

}  // namespace

ExtractionToolRun::Result ExtractionToolRun::run(const QString& command, const QProcessEnvironment& environment)
{
    Result result;
    GroupLeaderProcess process;
    qint64 group = 0;
    process.setProgram(LoginShell::program());
    process.setArguments(LoginShell::arguments(command));
    process.setProcessEnvironment(environment);
    {
        std::lock_guard lock(m_mutex);
        if (m_stopped) {
            result.stopped = true;
            return result;
        }
        // Started and registered under one lock: stop() either finds this group in the set or has
        // already set the flag checked above, so no process slips between the two.
        process.start();
        if (!process.waitForStarted())
            return result;
        group = process.processId();
        m_runningGroups.insert(group);
    }
    result.started = true;
    process.closeWriteChannel();

    if (!process.waitForFinished(int(m_timeLimit.count()))) {
        result.timedOut = true;
        ::kill(-pid_t(group), SIGKILL);
        process.waitForFinished(-1);
    }
    {
        std::lock_guard lock(m_mutex);
        m_runningGroups.remove(group);
        result.stopped = m_stopped;
    }
    result.standardOutput = process.readAllStandardOutput();
    result.standardError = process.readAllStandardError();
    // A command that was killed or crashed keeps the exit code at -1.
    if (!result.timedOut && !result.stopped && process.exitStatus() == QProcess::NormalExit)
        result.exitCode = process.exitCode();
    return result;
}

void ExtractionToolRun::stop()
{
    std::lock_guard lock(m_mutex);
    m_stopped = true;
    for (const qint64 running : std::as_const(m_runningGroups))
        ::kill(-pid_t(running), SIGKILL);
}
