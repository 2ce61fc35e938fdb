#include "ToolRun.h"

#include "GroupLeaderProcess.h"
#include "LoginShell.h"

#include <QProcess>

#include <algorithm>
#include <csignal>
#include <unistd.h>

bool ToolRun::readUpToLimit(QProcess& process, qint64 limit, Result& result) const
{
    // Reads as the output comes, so that a huge output is never held whole; false when the limit or
    // the time limit stopped the reading before the program ended.
    const auto deadline = std::chrono::steady_clock::now() + m_timeLimit;
    while (process.state() != QProcess::NotRunning) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            return false;
        process.waitForReadyRead(int(std::min<qint64>(left.count(), 100)));
        result.standardOutput += process.readAllStandardOutput();
        if (result.standardOutput.size() >= limit && process.state() != QProcess::NotRunning) {
            result.outputLimitReached = true;
            return false;
        }
    }
    return true;
}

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
    if (invocation.mergeChannels)
        process.setProcessChannelMode(QProcess::MergedChannels);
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

    const bool finished = invocation.outputLimit > 0
                              ? readUpToLimit(process, invocation.outputLimit, result)
                              : process.waitForFinished(int(m_timeLimit.count()));
    if (!finished) {
        result.timedOut = !result.outputLimitReached;
        ::kill(-pid_t(group), SIGKILL);
        process.waitForFinished(-1);
    }
    {
        std::lock_guard lock(m_mutex);
        m_runningGroups.remove(group);
        result.stopped = m_stopped;
    }
    if (result.outputLimitReached) {
        result.standardOutput.truncate(int(invocation.outputLimit));
    } else {
        result.standardOutput += process.readAllStandardOutput();
        if (invocation.outputLimit > 0 && result.standardOutput.size() > invocation.outputLimit) {
            result.standardOutput.truncate(int(invocation.outputLimit));
            result.outputLimitReached = true;
        }
    }
    result.standardError = process.readAllStandardError();
    if (!result.timedOut && !result.stopped && !result.outputLimitReached && process.exitStatus() == QProcess::NormalExit)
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
