#include "ToolRun.h"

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

ToolRun::Result ToolRun::run(const QString& command, const QProcessEnvironment& environment)
{
    return run(Invocation{LoginShell::program(), LoginShell::arguments(command), environment, {}, {}});
}

ToolRun::Result ToolRun::run(const Invocation& invocation)
{
    Result result;
    GroupLeaderProcess process;
    qint64 group = 0;
    process.setProgram(invocation.program);
    process.setArguments(invocation.arguments);
    process.setProcessEnvironment(invocation.environment);
    if (!invocation.workingDirectory.isEmpty())
        process.setWorkingDirectory(invocation.workingDirectory);
    if (invocation.standardInput.isEmpty())
        process.setStandardInputFile(QProcess::nullDevice());
    {
        std::lock_guard lock(m_mutex);
        if (m_stopped) {
            result.stopped = true;
            return result;
        }
        process.start();
        if (!process.waitForStarted())
            return result;
        group = process.processId();
        m_runningGroups.insert(group);
    }
    result.started = true;
    if (!invocation.standardInput.isEmpty()) {
        process.write(invocation.standardInput);
        process.closeWriteChannel();
    }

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
    if (!result.timedOut && !result.stopped && process.exitStatus() == QProcess::NormalExit)
        result.exitCode = process.exitCode();
    return result;
}

void ToolRun::stop()
{
    std::lock_guard lock(m_mutex);
    m_stopped = true;
    for (const qint64 running : std::as_const(m_runningGroups))
        ::kill(-pid_t(running), SIGKILL);
}
